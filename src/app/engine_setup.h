#pragma once
// Adds the engine's modules to a world, in frame order: physics, navigation, UI input, tweens.
namespace lf {
class World;
void InstallModules(World& world);
}  // namespace lf
