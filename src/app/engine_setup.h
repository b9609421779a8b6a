#pragma once
// Adds the engine's modules to a world, in frame order: physics, navigation, UI input, tweens, sound.
namespace lf {
class World;
void InstallModules(World& world);
}  // namespace lf
