// A finger on a 3D object: the drag across the plane z = 0 with its lagging copy of the pointer,
// the catch of a character by its handle, and the throw by the finger's recent movement.
#include <gtest/gtest.h>

#include "drag/drag_object.h"
#include "drag/grab_joint.h"
#include "drag/throw_handler.h"
#include "drag/drag_scene.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

// Plays fingers against a loaded yard: Pointer queues an event, Frame steps the world that
// delivers it, and the test then reads bodies and states, so nothing is checked between the two. A
// held part is kinematic and follows the finger; on release it returns to physics. mouseEnd is the
// last dragged position and mouseStart trails it, and their difference times forceAmount becomes
// the throw. On a character's part the press also moves BodyDriver to IsGrabbed, the last release
// to Ragdoll, and a timed recovery back to Normal.
class DragObjectTest : public DragScene {
protected:
    void SetUp() override {
        // Runs before the scene loads: it sets the screen size that the pixel positions depend on
        // and installs the UI modules that carry the pointer events.
        DragScene::SetUp();
        ASSERT_TRUE(LoadFrom("drag", "yard.json"));
        Frame();
    }
    // These accessors look the object up by path on each call, so they stay right after a test
    // reloads the scene, but they cannot be used once the object is destroyed.
    BodyDriver& Body() { return Get<BodyDriver>("Body"); }
    DragObject& Handle() { return Get<DragObject>("Body/Hip/Spine"); }
    DragObject& Crate() { return Get<DragObject>("Crate"); }
};

TEST_F(DragObjectTest, ADraggedObjectFollowsTheFingerOnThePlaneZZeroWithAnOffsetFromThePress) {
    GameObject& crate = Get("Crate");
    const Vec3 start = crate.transform().Position();  // at z = 2
    const Vec2 press = ScreenOf(start) + Vec2(12, -8);  // off the centre: the offset is kept
    // Taken before the press, since the drag moves the crate to z = 0 and changes its depth. The
    // finger's world point is measured at this first depth throughout.
    const float depth = Camera::Main()->WorldToScreenPoint(start).z;
    Pointer(PointerEventType::Down, press);
    Frame();
    ASSERT_TRUE(Crate().IsHeld());
    EXPECT_TRUE(Get<Rigidbody>("Crate").IsKinematic()) << "held by the finger, not by physics";
    // From the world point under the finger to the crate's centre. Adding it to later finger
    // points keeps the crate from jumping its centre under the finger.
    const Vec3 offset = start - WorldAt(press, depth);

    const Vec2 to = press + Vec2(90, 140);
    Pointer(PointerEventType::Move, to);
    Frame();
    const Vec3 w = WorldAt(to, depth);
    const Vec3 at = crate.transform().Position();
    EXPECT_NEAR(at.x, w.x + offset.x, 1e-3f);
    EXPECT_NEAR(at.y, w.y + offset.y, 1e-3f);
    EXPECT_EQ(at.z, 0) << "always onto z = 0, whatever its depth at the press";
    EXPECT_EQ(Crate().mouseEnd, to);
    for (int i = 0; i < 5; ++i) Frame();  // held still: the kinematic crate stays put
    EXPECT_NEAR(crate.transform().Position().x, at.x, 1e-4f);
    EXPECT_NEAR(crate.transform().Position().y, at.y, 1e-4f);
}

TEST_F(DragObjectTest, TheTrailingCopyClosesASixthOfTheGapEachFrameAtSixtyFramesASecond) {
    const Vec2 press = ScreenOf("Crate");
    Pointer(PointerEventType::Down, press);
    Frame();
    EXPECT_EQ(Crate().mouseEnd, Vec2(0, 0)) << "only a drag moves mouseEnd";
    Pointer(PointerEventType::Move, press + Vec2(120, 0));
    Frame();
    // Measured after the frame that delivered the move, so the loop below sees pure trailing with
    // a pointer at rest.
    Vec2 gap = Crate().mouseEnd - Crate().mouseStart;
    for (int i = 0; i < 6; ++i) {
        Frame();
        const Vec2 next = Crate().mouseEnd - Crate().mouseStart;
        // Speed 10 times a frame of 1/60 closes a sixth of the gap and leaves five sixths: 60 px
        // would become 50, then about 41.7.
        EXPECT_NEAR(next.x, gap.x * (1 - 10.0f / 60), 1e-3f) << "frame " << i;
        EXPECT_NEAR(next.y, gap.y * (1 - 10.0f / 60), 1e-3f);
        gap = next;
    }
    // A long frame (speed x frame time beyond 1) lands the copy on the pointer.
    world.Step(0.25f);
    // 10 * 0.25 is 2.5, which has to be limited to 1 for the copy to land exactly; unlimited, it
    // would overshoot by one and a half gaps.
    EXPECT_EQ(Crate().mouseStart, Crate().mouseEnd);
}

TEST_F(DragObjectTest, PressingTheHandleCapturesTheCharacterAndTheReleaseLetsItFallAsARagdollThatRecovers) {
    // Kept from before the press, as the height that both the lift and the fall are measured
    // against.
    const Vec3 spineBefore = Get("Body/Hip/Spine").transform().Position();
    Pointer(PointerEventType::Down, ScreenOf("Body/Hip/Spine"));
    Frame();
    EXPECT_EQ(Body().State(), CharacterState::IsGrabbed);
    EXPECT_TRUE(Body().IsRagdoll());
    EXPECT_TRUE(Get<Rigidbody>("Body/Hip/Spine").IsKinematic()) << "the finger holds the torso";
    EXPECT_FALSE(Get<Rigidbody>("Body/Hip/UpperLegL").IsKinematic()) << "the rest hangs limp";

    // Lifted 3 m up.
    const Vec2 up = ScreenOf(spineBefore + Vec3(0, 3, 0));
    Pointer(PointerEventType::Move, up);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_NEAR(Get("Body/Hip/Spine").transform().Position().y, spineBefore.y + 3, 0.05f);
    EXPECT_EQ(Body().State(), CharacterState::IsGrabbed) << "still held";

    Pointer(PointerEventType::Up, up);
    Frame();
    EXPECT_EQ(Body().State(), CharacterState::Ragdoll);
    EXPECT_FALSE(Get<Rigidbody>("Body/Hip/Spine").IsKinematic()) << "given back to physics";
    // Six frames are a tenth of a second, in which a free fall under normal gravity covers about 5
    // cm. The half metre of slack below therefore still tells a fall from a snap to standing
    // height.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_GT(Get("Body/Hip/Spine").transform().Position().y, spineBefore.y + 2.5f)
        << "it falls from where the finger let go: no snap down to standing height";
    // It lands, and recovers as a thrown body does (BodyDriver: 3 s after the first ground contact),
    // standing up where it fell, the root under the hip again.
    for (int i = 0; i < 60 * 5 && Body().State() != CharacterState::Normal; ++i) Frame();
    // The wait above gives up after 5 seconds, so a body that never recovers fails here instead of
    // hanging the test.
    EXPECT_EQ(Body().State(), CharacterState::Normal);
    EXPECT_FALSE(Body().IsRagdoll());
    EXPECT_GE(Body().groundEvents, 1);
    const Vec3 hip = Get("Body/Hip").transform().Position();
    const Vec3 root = Get("Body").transform().Position();
    EXPECT_NEAR(root.x, hip.x, 0.3f);
    EXPECT_NEAR(root.z, hip.z, 0.3f);
}

TEST_F(DragObjectTest, ABodyCaughtWhileItWaitsToStandUpFallsAgainBeforeItStands) {
    // Dropped where it stands: it touches the ground at once and waits 3 s to stand up.
    Pointer(PointerEventType::Down, ScreenOf("Body/Hip/Spine"));
    Frame();
    Pointer(PointerEventType::Up, ScreenOf("Body/Hip/Spine"));
    for (int i = 0; i < 120; ++i) Frame();
    // The ground contact starts the 3 s wait. Without it there would be no old wait to outlive the
    // second catch, and the test would prove nothing.
    ASSERT_GE(Body().groundEvents, 1);
    ASSERT_TRUE(Body().IsRagdoll());
    // 2 s into that wait it is caught, lifted 5 m and let go after another half second.
    Pointer(PointerEventType::Down, ScreenOf("Body/Hip/Spine"));
    Frame();
    // Lifted from where the limp torso lies now, not from its standing position.
    Pointer(PointerEventType::Move, ScreenOf(Get("Body/Hip/Spine").transform().Position() + Vec3(0, 5, 0)));
    for (int i = 0; i < 30; ++i) Frame();
    Pointer(PointerEventType::Up, Vec2(0, 0));
    // The old wait ends 0.5 s later: the body is still falling and must stay limp.
    for (int i = 0; i < 45; ++i) {
        // The first pass also delivers the release queued above. The 45 frames are 0.75 s: long
        // enough to pass the end of the old wait, and shorter than the fall of about one second
        // from 5 m.
        Frame();
        ASSERT_TRUE(Body().IsRagdoll()) << "stood up " << i << " frames after the release, in the air";
    }
    // It stands up 3 s after its new landing.
    for (int i = 0; i < 60 * 5 && Body().IsRagdoll(); ++i) Frame();
    EXPECT_FALSE(Body().IsRagdoll());
    EXPECT_EQ(Body().State(), CharacterState::Normal);
}

TEST_F(DragObjectTest, TwoFingersOnOneBodyHoldItUntilBothLetGo) {
    Rigidbody& spine = Get<Rigidbody>("Body/Hip/Spine");
    Rigidbody& leg = Get<Rigidbody>("Body/Hip/UpperLegL");
    Pointer(PointerEventType::Down, ScreenOf("Body/Hip/Spine"));
    Frame();
    ASSERT_EQ(Body().State(), CharacterState::IsGrabbed);
    // The last argument is the pointer id. Left out it is 0, so this is a second finger while the
    // first stays down.
    Pointer(PointerEventType::Down, ScreenOf("Body/Hip/UpperLegL"), 1);
    Frame();
    EXPECT_TRUE(Get<DragObject>("Body/Hip/UpperLegL").IsHeld());
    EXPECT_TRUE(spine.IsKinematic()) << "the second finger's catch did not let go of the first one's part";
    EXPECT_TRUE(leg.IsKinematic());
    Pointer(PointerEventType::Up, ScreenOf("Body/Hip/Spine"));
    Frame();
    EXPECT_EQ(Body().State(), CharacterState::IsGrabbed) << "still held by the leg";
    // Each part goes back to physics with its own finger, while the character's state waits for
    // the last one.
    EXPECT_FALSE(spine.IsKinematic());
    EXPECT_TRUE(leg.IsKinematic());
    Pointer(PointerEventType::Up, Vec2(0, 0), 1);
    Frame();
    EXPECT_EQ(Body().State(), CharacterState::Ragdoll);
    EXPECT_FALSE(leg.IsKinematic());
}

TEST_F(DragObjectTest, AThrowPushesByTheFingersRecentMovementAndNoForceOnlyDrops) {
    struct Case {
        const char* what;
        float forceAmount;
        Vec2 flick;
    } cases[] = {{"flicked right and up", 0.5f, {150, 90}}, {"flicked left", 0.5f, {-120, 0}}, {"no force", 0, {150, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh yard for each case puts the crate back at rest. The force is set after the load,
        // because the load replaces the crate.
        ASSERT_TRUE(LoadFrom("drag", "yard.json"));
        Frame();
        Get<ThrowHandler>("Crate").forceAmount = c.forceAmount;
        const Vec2 press = ScreenOf("Crate");
        Pointer(PointerEventType::Down, press);
        Frame();
        Pointer(PointerEventType::Move, press + c.flick);
        Frame();
        Frame();
        // Read before the release is queued, because the frame that delivers the release also
        // takes a trailing step and shrinks the gap.
        const Vec2 recent = Crate().mouseEnd - Crate().mouseStart;  // what the release reads
        // Guards against an empty test: with almost no gap, the expected speed would be near zero
        // whatever the force.
        ASSERT_GT(glm::length(recent), 10.0f);
        Pointer(PointerEventType::Up, press + c.flick);
        Frame();  // the release, then the trailing step of this frame
        const Rigidbody& rb = Get<Rigidbody>("Crate");
        EXPECT_FALSE(rb.IsKinematic());
        world.Step(0.02f);  // one physics step applies the impulse
        const Vec3 v = rb.Velocity();
        // The speed is gap times forceAmount over mass: a gap of 100 px at 0.5 gives 100 * 0.5 / 4
        // = 12.5 m/s.
        EXPECT_NEAR(v.x, recent.x * c.forceAmount / 4, 0.35f) << "impulse / mass (4 kg), from the finger's last tenth of a second";
        EXPECT_NEAR(v.z, 0, 1e-3f) << "the push stays in the world x-y plane";
        // Gravity also acts on y, so the case without force must already move down, and the thrown
        // cases get a wider tolerance here than on x.
        if (c.forceAmount == 0) EXPECT_LT(v.y, 0.0f) << "only falls";
        else EXPECT_NEAR(v.y, recent.y * c.forceAmount / 4, 0.5f);
    }
}

TEST_F(DragObjectTest, APressAndReleaseWithoutDragThrowsTowardTheLastDragsEnd) {
    // The very first such release reads mouseEnd (0, 0): the crate is pushed toward the corner.
    Get<ThrowHandler>("Crate").forceAmount = 0.01f;
    const Vec2 press = ScreenOf("Crate");
    Pointer(PointerEventType::Down, press);
    Frame();
    Pointer(PointerEventType::Up, press);
    Frame();
    world.Step(0.02f);
    // With a press at x = 270, the whole gap to mouseEnd would give -270 * 0.01 / 4, about -0.68
    // m/s. Trailing shortens the gap before the release, so only a clear push to the left is asked
    // for.
    EXPECT_LT(Get<Rigidbody>("Crate").Velocity().x, -0.2f) << "pushed left, toward the screen's origin";
}

// The blocks share one yard and run in order: the third destroys the body and leaves the crate
// held, and the fourth starts from that hold.
TEST_F(DragObjectTest, FailureBranchesOfAFingerOnABody) {
    {
        SCOPED_TRACE("a release without a press");
        Pointer(PointerEventType::Up, ScreenOf("Body/Hip/Spine"));
        Frame();
        Handle().OnMouseUp();  // told directly, as a stray call would
        Frame();
        EXPECT_EQ(Body().State(), CharacterState::Normal);
        EXPECT_FALSE(Body().IsRagdoll());
        // A standing body's parts are kinematic, so a stray release that wrongly freed the torso
        // would show here.
        EXPECT_TRUE(Get<Rigidbody>("Body/Hip/Spine").IsKinematic()) << "standing: nothing was let go";
    }
    {
        SCOPED_TRACE("a second press while dragging");
        const Vec2 press = ScreenOf("Crate");
        Pointer(PointerEventType::Down, press);
        Frame();
        Pointer(PointerEventType::Move, press + Vec2(60, 0));
        Frame();
        const Vec3 dragged = Get("Crate").transform().Position();
        Pointer(PointerEventType::Down, ScreenOf(dragged), 1);  // a second finger on it
        Frame();
        // Called directly, past the event system, so the object itself has to ignore a press while
        // it is held; mouseEnd must keep the drag's value.
        Crate().OnMouseDown();  // and a second press told directly
        EXPECT_EQ(Crate().mouseEnd, press + Vec2(60, 0));
        Pointer(PointerEventType::Up, ScreenOf(dragged), 1);
        Frame();
        EXPECT_TRUE(Crate().IsHeld()) << "the second finger's release is not the first one's";
        EXPECT_TRUE(Get<Rigidbody>("Crate").IsKinematic());
        Pointer(PointerEventType::Move, press + Vec2(80, 0));
        Frame();
        EXPECT_GT(Get("Crate").transform().Position().x, dragged.x) << "the first finger still drags";
        Pointer(PointerEventType::Up, press + Vec2(80, 0));
        Frame();
        EXPECT_FALSE(Crate().IsHeld());
    }
    {
        SCOPED_TRACE("the dragged body destroyed mid-drag");
        Pointer(PointerEventType::Down, ScreenOf("Body/Hip/Spine"));
        Frame();
        ASSERT_EQ(Body().State(), CharacterState::IsGrabbed);
        // The move is queued right behind the destruction, so the next frame has a drag to deliver
        // for a body that is going away.
        world.Destroy(&Get("Body"));
        Pointer(PointerEventType::Move, Vec2(300, 500));
        Frame();
        Frame();
        EXPECT_EQ(world.Find("Body"), nullptr);
        // The pointer must forget its pressed object as well; otherwise the release below would go
        // to a destroyed one.
        EXPECT_EQ(ColliderPointer::For(world).Pressed(0), nullptr);
        Pointer(PointerEventType::Up, Vec2(300, 500));
        Frame();
        // The crate still answers a finger.
        Pointer(PointerEventType::Down, ScreenOf("Crate"));
        Frame();
        EXPECT_TRUE(Crate().IsHeld());
    }
    {
        SCOPED_TRACE("the drag switched off while held, and on again");
        Pointer(PointerEventType::Move, ScreenOf("Crate") + Vec2(0, 90));
        Frame();
        ASSERT_TRUE(Get<Rigidbody>("Crate").IsKinematic());
        Crate().SetEnabled(false);
        // Checked without a frame in between: switching the component off lets go at once.
        EXPECT_FALSE(Crate().IsHeld());
        EXPECT_FALSE(Get<Rigidbody>("Crate").IsKinematic()) << "let go: back to physics, not frozen in the air";
        // The finger lifts while the component is off, so it hears no release. The press after
        // switching it on again must still count as a new one.
        Pointer(PointerEventType::Up, Vec2(10, 10));
        Frame();
        Crate().SetEnabled(true);
        Pointer(PointerEventType::Down, ScreenOf("Crate"));
        Frame();
        EXPECT_TRUE(Crate().IsHeld()) << "the next press is a press";
    }
    // Covers all the blocks above. The message is evaluated only when the check fails, so front()
    // is not called on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace lf::test
