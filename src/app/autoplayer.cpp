#include "app/autoplayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "combat/character_controller.h"
#include "combat/opponent_detector_collider.h"
#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "input/joystick.h"
#include "level_props/collectable.h"
#include "opponents/bomb.h"
#include "opponents/boss_controller.h"
#include "opponents/grabbable_objects.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shop/fight_upgrade.h"
#include "shop/shop.h"
#include "shop/upgrade_choice.h"
#include "shop/upgrade_row.h"

namespace lf {

namespace {

// Height is dropped, so the y of a ground vector is the world's z: (3, 5, 8) becomes (3, 8). The
// floor tests and turns use the same convention.
Vec2 Ground(const Vec3& v) { return {v.x, v.z}; }

// The arena as seen: every solid box tagged "Ground", from above.
void SeeFloor(const World& world, std::vector<bot::FloorPiece>& out) {
    out.clear();
    for (const auto& o : world.Objects()) {
        if (!o->Alive() || !o->ActiveInHierarchy() || !o->CompareTag("Ground")) continue;
        const BoxCollider* box = o->GetComponent<BoxCollider>();
        // Triggers and disabled boxes hold nothing up, so counting them would show floor where a
        // body falls through.
        if (!box || box->IsTrigger() || !box->Enabled()) continue;
        const Transform& t = o->transform();
        const Vec3 scale = t.LossyScale();
        bot::FloorPiece piece;
        piece.centre = Ground(t.TransformPoint(box->Center()));
        // The box size is local, so the scale is applied here and the turn is left to yaw. A size
        // of 10 under a scale of 2 gives a half extent of 10.
        piece.halfExtents = Vec2(box->Size().x * scale.x, box->Size().z * scale.z) * 0.5f;
        piece.yaw = t.EulerAngles().y;
        out.push_back(piece);
    }
}

// Reads the number back from the HUD text, so "Lv. 12" gives 12. Zero stands for a missing label,
// a missing text component or a text of another form.
int LevelShown(const World& world) {
    const GameObject* o = world.Find("Canvas/HUD/LevelText");
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    int level = 0;
    if (t && std::sscanf(t->text.c_str(), "Lv. %d", &level) == 1) return level;
    return 0;
}

Vec2 CentreOf(const RectTransform& rect) {
    const Vec3 c = rect.WorldCenter();
    return {c.x, c.y};
}

}  // namespace

void Autoplayer::BeforeFrame(World& world) {
    const GameManager* game = GameManager::Instance();
    if (!game) return;  // the loader scene, or a scene between levels
    if (game != level_) OnLevelStart(world);

    const double now = world.clock().time;
    GameObject* won = Panel(world, wonPanel_, "Canvas/EndLevelPanel");
    GameObject* failed = Panel(world, failedPanel_, "Canvas/FailedPanel");
    for (GameObject* panel : {won, failed}) {
        if (!panel || !panel->ActiveInHierarchy()) continue;
        if (!outcomeSeen_) Finish(panel == won);
        if (pressed_) Release(world);
        if (now >= nextClick_) {
            ClickPanelButton(world, *panel);
            nextClick_ = now + 1.0;
        }
        return;
    }

    if (shopping_ && !game->GameStarted() && !shopDone_) {
        // A frame of shopping does nothing else: a press queued behind the click that closes
        // the shop would land on the closing pop-up.
        if (now >= nextClick_) {
            shopDone_ = !Shop(world);
            nextClick_ = now + 0.3;
        }
        return;
    }

    bot::View view;
    if (!Observe(world, view)) {
        // No character to steer yet: a tap starts the level, as a player's first touch does.
        if (!game->GameStarted() && now >= nextClick_) {
            Press(world, {true, {0, 0}});
            nextClick_ = now + 0.5;
        } else if (pressed_) {
            Release(world);
        }
        return;
    }
    const bot::Stick stick = tactics_.Decide(view);
    if (stick.pressed)
        Press(world, stick);
    else if (pressed_)
        Release(world);
}

GameObject* Autoplayer::Panel(World& world, Ref<GameObject>& cached, const char* path) {
    // The path is searched again on every call until the panel is found, and after that only once
    // the reference has gone empty.
    if (!cached) cached = world.Find(path);
    return cached.Get();
}

const OpponentDetectorCollider* Autoplayer::ReachOf(Transform& character) {
    // The first active one under the character, as GetComponentInChildren finds it: the one
    // found before while it stays active, else a fresh look.
    const OpponentDetectorCollider* known = reach_.Get();
    if (reachOwner_ == &character && known && known->gameObject().ActiveInHierarchy()) return known;
    OpponentDetectorCollider* found = character.gameObject().GetComponentInChildren<OpponentDetectorCollider>();
    reach_ = found;
    // The owner is kept only along with a find, so a failed search is repeated on the next call
    // rather than remembered.
    reachOwner_ = found ? &character : nullptr;
    return found;
}

const Camera* Autoplayer::MainCamera() {
    // The one Camera::Main() answers while it still would (enabled, active, tagged); else ask again.
    const Camera* known = camera_.Get();
    if (known && known->IsActiveAndEnabled() && known->gameObject().CompareTag("MainCamera")) return known;
    camera_ = Camera::Main();
    return camera_.Get();
}

void Autoplayer::OnLevelStart(World& world) {
    level_ = GameManager::Instance();
    results_.reserve(64);  // a level's end then adds its line without growing the list
    buttons_.reserve(16);  // and a panel's buttons are listed without growing theirs
    wonPanel_ = nullptr;
    failedPanel_ = nullptr;
    stickBackground_ = nullptr;
    camera_ = nullptr;
    reach_ = nullptr;
    reachOwner_ = nullptr;
    levelNumber_ = LevelShown(world);
    levelStart_ = world.clock().time;
    outcomeSeen_ = false;
    shopDone_ = false;
    pressed_ = false;
    nextClick_ = 0;
    tactics_.Reset();
    SeeFloor(world, floor_);
    propsInLevel_.clear();
    opponentsInLevel_.clear();
    rosterSeen_.clear();
    if (OpponentManager* roster = OpponentManager::Instance()) {
        rosterSeen_.reserve(roster->transform().Children().size() + 8);
        for (Transform* child : roster->transform().Children())
            if (ICharacterController* c = child->gameObject().GetComponent<ICharacterController>();
                c && !child->gameObject().CompareTag("Player"))
                opponentsInLevel_.emplace_back(c);
    }
    pickupsInLevel_.clear();
    for (const auto& o : world.Objects())
        if (o->Alive()) {
            if (GrabbableObjects* prop = o->GetComponent<GrabbableObjects>()) propsInLevel_.emplace_back(prop);
            if (Collectable* pickup = o->GetComponent<Collectable>()) pickupsInLevel_.emplace_back(pickup);
        }
    pickups_.reserve(pickupsInLevel_.size());
    tactics_.SeeArena(floor_);
}

// The pickups still lying about.
void Autoplayer::SeePickups() {
    pickups_.clear();
    for (const Ref<Collectable>& ref : pickupsInLevel_)
        if (const Collectable* pickup = ref.Get();
            pickup && !pickup->isHitted && pickup->gameObject().ActiveInHierarchy())
            pickups_.push_back(Ground(pickup->transform().Position()));
}

// The props a player sees lying about: not on a whip, not fallen off, not a bomb gone off.
void Autoplayer::SeeProps() {
    props_.clear();
    for (const Ref<GrabbableObjects>& ref : propsInLevel_) {
        GrabbableObjects* prop = ref.Get();
        if (!prop || prop->State() == CharacterState::IsGrabbed) continue;
        if (const Bomb* bomb = prop->GetComponent<Bomb>(); bomb && bomb->IsSpent()) continue;
        const Rigidbody* body = prop->SelfGrabObject();
        const Vec3 at = body ? body->transform().Position() : prop->transform().Position();
        if (at.y < -1) continue;
        props_.push_back(Ground(at));
    }
}

void Autoplayer::Finish(bool won) {
    outcomeSeen_ = true;
    if (const World* w = World::Current()) levelNumber_ = LevelShown(*w);
    const double now = World::Current() ? World::Current()->clock().time : levelStart_;
    // Uses the world's clock, so a level begun at 12.0 s whose panel is seen at 47.5 s is logged
    // as 35.5 s. With no current world the time comes out as zero.
    LevelResult r{levelNumber_, won, now - levelStart_};
    results_.push_back(r);
    char line[128];
    std::snprintf(line, sizeof line, "bot: level %d %s after %.1f s", r.level, won ? "won" : "failed", r.seconds);
    Log::Info(line);
}

const Autoplayer::RosterMember& Autoplayer::MemberOf(Transform& child, size_t hint) {
    // Members keep their order from frame to frame: the one at the same place is tried first.
    if (hint < rosterSeen_.size() && rosterSeen_[hint].member.Get() == &child) return rosterSeen_[hint];
    for (const RosterMember& m : rosterSeen_)
        if (m.member.Get() == &child) return m;
    // A roster that keeps changing forgets the gone; room for the whole roster was kept at the
    // level's start, so a big one is not forgotten (and looked up again) every frame.
    if (rosterSeen_.size() >= std::max<size_t>(64, rosterSeen_.capacity())) rosterSeen_.clear();
    GameObject& o = child.gameObject();
    return rosterSeen_.emplace_back(RosterMember{&child, o.GetComponent<ICharacterController>(),
                                                 o.GetComponent<Animator>(), o.GetComponent<BossController>()});
}

bool Autoplayer::Observe(World& world, bot::View& view) {
    OpponentManager* roster = OpponentManager::Instance();
    if (!roster) return false;
    ICharacterController* me = nullptr;
    opponents_.clear();
    const std::vector<Transform*>& members = roster->transform().Children();
    for (size_t i = 0; i < members.size(); ++i) {
        Transform* child = members[i];
        GameObject& o = child->gameObject();
        const RosterMember& member = MemberOf(*child, i);
        ICharacterController* c = member.controller.Get();
        if (!c) continue;
        // A boss on its way back after a fall is out of reach in the sky: nobody to lash or dodge.
        if (const BossController* boss = member.boss.Get(); boss && boss->ComingBack()) continue;
        if (o.CompareTag("Player")) {
            me = c;
        } else if (Transform* hip = c->HipTransform()) {
            // Its body, the way it faces, and its lash pose.
            bot::OpponentSeen seen;
            seen.position = Ground(hip->Position());
            const Vec2 facing = Ground(o.transform().Forward());
            if (glm::length(facing) > 1e-4f) seen.facing = glm::normalize(facing);
            const Animator* anim = member.animator.Get();
            seen.lashing = anim && anim->Enabled() && anim->GetBool("Grab");
            // Limp (flying, lying, knocked out) or on a whip: it catches nobody for now.
            seen.down = c->IsRagdoll() || c->State() == CharacterState::IsGrabbed;
            opponents_.push_back(seen);
        }
    }
    // Knocked out by a blast, an opponent has left the roster but lies on the arena until it is
    // hurled off: still a body to lash.
    for (const Ref<ICharacterController>& ref : opponentsInLevel_) {
        ICharacterController* c = ref.Get();
        if (!c || c->IsDead() || c->GetTransform().Parent() == &roster->transform()) continue;
        if (const Transform* hip = c->HipTransform()) {
            bot::OpponentSeen seen;
            seen.position = Ground(hip->Position());
            seen.down = true;
            opponents_.push_back(seen);
        }
    }
    if (!me || me->IsDead()) return false;
    Transform& root = me->GetTransform();
    const OpponentDetectorCollider* reach = ReachOf(root);
    const CharacterState state = me->State();
    view.time = world.clock().time;
    const Transform* hip = me->HipTransform();
    view.position = Ground(hip ? hip->Position() : root.Position());
    const Vec2 facing = Ground(root.Forward());
    view.facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : Vec2(0, 1);
    view.reach = reach ? reach->whipLength : 7.0f;
    view.free =
        state == CharacterState::Normal || state == CharacterState::Throw || state == CharacterState::GrabbedOpponent;
    // The captive is held once the whip has reached it (its curve is drawn to it).
    const auto* player = dynamic_cast<const PlayerController*>(me);
    const GameObject* captive = player ? player->GrabTarget() : nullptr;
    const bool reached = state == CharacterState::GrabbedOpponent && captive && player->GrabReady();
    view.lashing = state == CharacterState::GrabbedOpponent && !reached;
    view.holding = reached;
    if (reached) {
        const Vec2 held = Ground(captive->transform().Position());
        view.captiveOverVoid = !bot::OnFloor(floor_, held);
        view.captiveDistance = glm::distance(held, view.position);
    }
    view.opponents = opponents_;
    SeeProps();
    view.props = props_;
    SeePickups();
    view.pickups = pickups_;
    view.captiveIsBomb = reached && captive->GetComponentInParent<Bomb>() != nullptr;
    view.floor = floor_;
    return true;
}

// Turns a ground direction into a finger position on the joystick. If the joystick or its
// background is missing it queues nothing and leaves pressed_ as it was, so a later frame can try
// again.
void Autoplayer::Press(World& world, const bot::Stick& stick) {
    const Joystick* joystick = Joystick::Instance();
    if (!stickBackground_) {
        const GameObject* bg = world.Find("Canvas/Joystick/Background");
        stickBackground_ = bg ? bg->GetComponent<RectTransform>() : nullptr;
    }
    const RectTransform* rect = stickBackground_.Get();
    if (!joystick || !rect) return;
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Half the width between opposite corners: from x 100 to x 300 the radius is 100.
    const float radius = 0.5f * (corners[2].x - corners[0].x);
    const Vec2 centre = CentreOf(*rect);
    // The stick moves the character relative to the camera's view, flattened.
    Vec2 onScreen = stick.direction;
    if (const Camera* cam = MainCamera()) {
        const Vec3 f3 = cam->transform().Forward(), r3 = cam->transform().Right();
        const Vec2 f = Ground(f3), r = Ground(r3);
        // Each screen axis is the share of the direction along the camera's flattened right or
        // forward. With the camera looking along +x, a wish to go (1, 0) becomes (0, 1), straight
        // up on the stick. A camera looking straight down has no flattened forward, so the
        // direction is then used as it is.
        if (glm::length(f) > 1e-4f && glm::length(r) > 1e-4f)
            onScreen = {glm::dot(stick.direction, glm::normalize(r)), glm::dot(stick.direction, glm::normalize(f))};
    }
    EventSystem& events = EventSystem::For(world);
    // Down is queued once per press and at the centre, ahead of the Move, so the offset that
    // follows is a drag from the middle of the stick.
    if (!pressed_) {
        events.QueuePointer(PointerEventType::Down, centre);
        pressed_ = true;
    }
    // A unit direction lands on the rim: centre (200, 200), radius 100 and (0, 1) give (200, 300).
    finger_ = centre + onScreen * radius;
    events.QueuePointer(PointerEventType::Move, finger_);
}

void Autoplayer::Release(World& world) {
    // The finger lifts where the last Move left it, so the release adds no further drag.
    EventSystem::For(world).QueuePointer(PointerEventType::Up, finger_);
    pressed_ = false;
}

void Autoplayer::ClickPanelButton(World& world, GameObject& panel) {
    buttons_.clear();
    panel.GetComponentsInChildren<Button>(buttons_);
    // The claim (or replay) button; a plain "no thanks" only when there is nothing else.
    Button* chosen = nullptr;
    for (Button* b : buttons_) {
        if (!b->IsInteractable()) continue;
        const std::string& n = b->gameObject().name;
        if (n.find("Shop") != std::string::npos) continue;  // shopping is done before a level
        const bool preferred = n.find("Claim") != std::string::npos || n.find("Replay") != std::string::npos ||
                               n.find("Retry") != std::string::npos;
        if (!chosen || preferred) chosen = b;
        if (preferred) break;
    }
    if (chosen) Click(world, *chosen);
}

void Autoplayer::Click(World& world, const Button& button) {
    const RectTransform* rect = button.GetComponent<RectTransform>();
    if (!rect) return;
    EventSystem& events = EventSystem::For(world);
    const Vec2 at = CentreOf(*rect);
    events.QueuePointer(PointerEventType::Down, at);
    events.QueuePointer(PointerEventType::Up, at);
}

bool Autoplayer::Shop(World& world) {
    // What a player weighs in the shop: which upgrade is worth it next, and whether the gems pay.
    LevelUpgrades(upgrades_);
    FightUpgrade* wanted = NextUpgradeToBuy(upgrades_);
    const bool affordable = wanted && wanted->NextPrice() <= GameManager::GemAmount();
    lf::Shop* shop = lf::Shop::Open();
    if (!shop) {
        // Worth opening only to buy; the HUD's button opens it.
        GameObject* open = world.Find("Canvas/HUD/TotalGemBox/ShopButton");
        const Button* button = open ? open->GetComponent<Button>() : nullptr;
        if (!affordable || !button || !button->IsInteractable()) return false;
        Click(world, *button);
        return true;
    }
    rows_.clear();
    shop->gameObject().GetComponentsInChildren<UpgradeRow>(rows_);
    for (UpgradeRow* row : rows_)
        if (affordable && row->upgrade.Get() == wanted && row->CanBuy() && row->buyButton) {
            Click(world, *row->buyButton.Get());
            return true;
        }
    if (GameObject* close = world.Find(ObjectPath(shop->gameObject()) + "/Window/CloseButton"))
        if (const Button* button = close->GetComponent<Button>()) Click(world, *button);
    return false;
}

}  // namespace lf
