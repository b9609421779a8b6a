#pragma once
// The scene target's run, shared with the test suite that replays what the fuzzer found.
#include <filesystem>
#include <string>

namespace lf::fuzz {

// Loads `folder`/scene.json with the templates beside it (WriteSceneAndTemplates) and plays a
// few frames, so values that pass the loader's checks meet the components too. Returns the
// promise broken (a refusal that names no file or no fault), or an empty string.
std::string PlaySceneFolder(const std::filesystem::path& folder);

}  // namespace lf::fuzz
