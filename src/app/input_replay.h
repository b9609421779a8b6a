#pragma once
// Feeds scripted input events to the world's pointer and keyboard input.
#include <string>
#include <vector>

#include "app/input_script.h"

namespace lf {

class World;

void SetScreenSize(int width, int height);
// Delivers one event; returns what went wrong (an unknown target or key), or an empty string.
// Targets are looked up when the event falls due, since they may live in a later scene.
std::string ReplayInput(World& world, const ScriptedInput& event);

}  // namespace lf
