#pragma once
// Runs the animators of one world in the frame's animation phase, and keeps the controllers
// they play, each read once per world (assets/animation).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/world_module.h"

namespace lf {

class Animator;
struct AnimatorController;
class World;

class AnimModule : public WorldModule {
public:
    explicit AnimModule(World& world);
    ~AnimModule() override;
    // The world's module, added when it has none.
    static AnimModule& For(World& world);

    void Animate(float dt) override;

    // A controller by name, read on first use; when its files do not read, the same failure
    // each time it is asked for.
    Result<const AnimatorController*> Controller(std::string_view name);
    // Offers a controller under a name, as if read from a file (tests, tools).
    void Provide(std::string name, std::unique_ptr<AnimatorController> controller);

    // How many animators play now.
    int AnimatedCount() const;

    // Engine internal: animators join when enabled and leave when disabled or destroyed.
    void Register(Animator& a);
    void Unregister(Animator& a);

private:
    struct Entry {
        std::unique_ptr<AnimatorController> controller;
        DataError error;  // why there is no controller
    };
    World& world_;
    std::vector<Animator*> animators_;  // null where one left during a frame
    bool animating_ = false;
    bool holes_ = false;
    std::map<std::string, Entry, std::less<>> controllers_;
};

}  // namespace lf
