#pragma once
// Plays one of its effects, drawn at random, each time the space bar goes down.
#include <vector>

#include "platform/core/component.h"

namespace lf {

class ParticleSystem;

class EmojiHandler : public Component {
    LF_COMPONENT(EmojiHandler, Component)
public:
    std::vector<Ref<ParticleSystem>> emojis;

    void Reflect(Reflector& r) override;
    void Update() override;
};

}  // namespace lf
