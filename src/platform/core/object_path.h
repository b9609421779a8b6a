#pragma once
// The path of an object from its scene root: "Canvas/HUD/LevelText".
#include <string>

namespace lf {
class GameObject;
std::string ObjectPath(const GameObject& object);
}  // namespace lf
