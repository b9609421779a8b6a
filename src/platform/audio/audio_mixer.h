#pragma once
// A mixer is an object whose descendants carry its groups; a group nested in another group
// routes into it, so a source in "Music" under "Master" sounds at both groups' volumes.
// A group may expose its volume under a parameter name ("MusicVolume"), which the mixer's
// SetFloat and GetFloat reach by name. Volumes are in decibels; at the floor of -80 dB a
// group is silent.
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace lf {

class AudioMixerGroup;

inline constexpr float kMixerFloorDb = -80.0f;
inline constexpr float kMixerCeilingDb = 20.0f;

// Linear gain of a volume in decibels: 0 dB is 1, each -20 dB a tenth, the floor and below 0.
float DecibelsToGain(float db);

class AudioMixer : public Component {
    LF_COMPONENT(AudioMixer, Component)
public:
    // Sets the volume exposed under `name`, held within [-80, 20] dB. False (and nothing
    // changes) when no group of this mixer exposes that name.
    bool SetFloat(std::string_view name, float db);
    bool GetFloat(std::string_view name, float& db) const;
    // The group exposing `name`, or null.
    AudioMixerGroup* FindExposed(std::string_view name) const;
};

class AudioMixerGroup : public Component {
    LF_COMPONENT(AudioMixerGroup, Component)
public:
    float volume = 0;            // decibels
    std::string exposedVolume;   // the parameter name that reaches `volume`, or empty

    void Reflect(Reflector& r) override;

    // The mixer this group belongs to: the first one in its parents.
    AudioMixer* Mixer() const;
    // The group this one routes into: the nearest group in its parents, or null.
    AudioMixerGroup* Output() const;
    // The gain of this group and every group it routes into.
    float Gain() const;
};

}  // namespace lf
