#pragma once
// Adds the input, UI event and tween modules to a world, those it lacks, in that order. The
// modules also add themselves on first use, but a module added while the world runs its
// modules' hooks would disturb that loop: worlds get all three up front (the app at start-up,
// canvases when they wake).
namespace lf {
class World;
void InstallUIModules(World& world);
}  // namespace lf
