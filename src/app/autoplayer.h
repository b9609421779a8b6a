#pragma once
// The autoplayer behind --bot: plays the game through the on-screen joystick alone, as a
// player's finger would, from what a player could see: where the bodies are, which way its own
// character faces, the reach its kill range marker shows, whether its whip holds a captive, the
// arena's shape, and the HUD and its panels. It claims the reward when the panel appears and
// replays after a fail, and says in the log how long each level took and how it ended.
#include <cstdint>
#include <string>
#include <vector>

#include "app/bot_tactics.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace lf {

class World;
class Button;
class Camera;
class Collectable;
class FightUpgrade;
class GameObject;
class GrabbableObjects;
class Transform;
class Animator;
class BossController;
class ICharacterController;
class OpponentDetectorCollider;
class RectTransform;
class UpgradeRow;

class Autoplayer {
public:
    // `shopping`: before each level starts, buy the fight upgrade a player would buy next
    // (NextUpgradeToBuy) when the gems pay for it, and again while they do; false keeps every gem.
    explicit Autoplayer(bool shopping = true) : shopping_(shopping) {}

    // How each level went, in play order.
    struct LevelResult {
        int level = 0;
        bool won = false;
        double seconds = 0;  // from the level's first frame to its panel
    };

    // Looks at the world and queues the finger's pointer events for the coming frame.
    void BeforeFrame(World& world);
    const std::vector<LevelResult>& Results() const { return results_; }

private:
    void OnLevelStart(World& world);
    void Finish(bool won);
    bool Observe(World& world, bot::View& view);
    void SeeProps();
    void SeePickups();
    void Press(World& world, const bot::Stick& stick);
    void Release(World& world);
    void ClickPanelButton(World& world, GameObject& panel);
    void Click(World& world, const Button& button);
    // One step of shopping before the level's first press: open the shop, buy, or close it.
    // False once there is nothing more the gems pay for.
    bool Shop(World& world);
    // What the bot looks at every frame, found once a level and again when gone.
    GameObject* Panel(World& world, Ref<GameObject>& cached, const char* path);
    const OpponentDetectorCollider* ReachOf(Transform& character);
    const Camera* MainCamera();
    // A roster member's controller and animator, looked up the first time it is seen in a level.
    struct RosterMember {
        Ref<Transform> member;
        Ref<ICharacterController> controller;
        Ref<Animator> animator;
        Ref<BossController> boss;  // when it is one
    };
    const RosterMember& MemberOf(Transform& child, size_t hint);

    bool shopping_ = true;
    bool shopDone_ = false;                // this level's shopping is over
    std::vector<FightUpgrade*> upgrades_;  // scratch of Shop
    std::vector<UpgradeRow*> rows_;
    const void* level_ = nullptr;  // the running level's game state, to tell levels apart
    int levelNumber_ = 0;
    double levelStart_ = 0;
    bool outcomeSeen_ = false;
    double nextClick_ = 0;
    bool pressed_ = false;
    Vec2 finger_{0, 0};
    bot::Tactics tactics_;
    std::vector<bot::FloorPiece> floor_;
    std::vector<bot::OpponentSeen> opponents_;
    std::vector<Ref<GrabbableObjects>> propsInLevel_;  // found at the level's start
    std::vector<Ref<Collectable>> pickupsInLevel_;     // likewise
    std::vector<Vec2> pickups_;
    std::vector<Ref<ICharacterController>> opponentsInLevel_;  // the roster's at the level's start
    std::vector<RosterMember> rosterSeen_;                     // every member met this level
    std::vector<Vec2> props_;
    std::vector<LevelResult> results_;
    Ref<GameObject> wonPanel_, failedPanel_;
    Ref<RectTransform> stickBackground_;
    Ref<Camera> camera_;
    Ref<OpponentDetectorCollider> reach_;
    const Transform* reachOwner_ = nullptr;  // the character reach_ was found on
    std::vector<Button*> buttons_;           // scratch of ClickPanelButton
};

}  // namespace lf
