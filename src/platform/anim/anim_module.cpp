/*
 * Holds the enabled animators of a world, steps them once per call of Animate, and caches
 * controllers by name, failures included. Clip events run inside that walk and may switch
 * animators on or off, so Register appends past the range being walked and Unregister blanks a
 * slot instead of closing it. The end of Animate then compacts the list.
 */
#include "platform/anim/anim_module.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/world.h"

namespace lf {

AnimModule::AnimModule(World& world) : world_(world) {}
AnimModule::~AnimModule() = default;

AnimModule& AnimModule::For(World& world) {
    if (AnimModule* m = world.GetModule<AnimModule>()) return *m;
    return world.AddModule<AnimModule>(world);
}

void AnimModule::Animate(float dt) {
    animating_ = true;
    // Animators enabled by an event of this frame begin with the next one.
    const size_t count = animators_.size();
    // Walked by index, since an event can register an animator and make the vector reallocate,
    // which would leave iterators dangling.
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) a->Animate(dt);
    animating_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

Result<const AnimatorController*> AnimModule::Controller(std::string_view name) {
    auto it = controllers_.find(name);
    if (it == controllers_.end()) {
        Entry e;
        e.controller = std::make_unique<AnimatorController>();
        if (Result<> r = LoadAnimatorController(world_.AssetsDir() / "animation", name, *e.controller); !r) {
            e.error = std::move(r).Error();
            e.controller.reset();
        }
        it = controllers_.emplace(std::string(name), std::move(e)).first;
    }
    if (!it->second.controller) return it->second.error;
    return static_cast<const AnimatorController*>(it->second.controller.get());
}

void AnimModule::Provide(std::string name, std::unique_ptr<AnimatorController> controller) {
    // Replaces an entry of the same name and destroys its controller, so call it before an
    // animator has taken a pointer to that one.
    controllers_[std::move(name)] = Entry{std::move(controller), {}};
}

int AnimModule::AnimatedCount() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Animator* a) { return a; }));
}

void AnimModule::Register(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimModule::Unregister(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end()) return;
    if (animating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

}  // namespace lf
