#pragma once
// The scene dump: every loaded scene's objects with their registered fields and private state,
// in the scene-file vocabulary (docs/cli.md).
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/result.h"

namespace lf {

class World;
class GameObject;

nlohmann::json DumpWorld(const World& world);
nlohmann::json DumpObject(const GameObject& object);
// Writes DumpWorld(world) to `file`; a failure names the file.
Result<> WriteSceneDump(const World& world, const std::filesystem::path& file);

}  // namespace lf
