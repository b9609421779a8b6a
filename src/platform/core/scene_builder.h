#pragma once
// Builds objects from the scene-file vocabulary (docs/scenes.md) without touching the world:
// everything is validated and built first, so a faulty file fails whole, with one message naming
// the file, the object path and the field, and never leaves a half-built scene.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/object_template.h"
#include "platform/core/result.h"

namespace lf {

class World;

// What all the templates of one scene load may come to together. Parsed, a template takes up
// to thirty times its size in memory, so each 16 MB file used to add half a gigabyte; the
// game's templates come to 0.3 MB together, its largest to 0.12 MB.
inline constexpr std::size_t kMaxTemplateBytesPerLoad = 4u << 20;

struct BuiltObjects {
    std::vector<std::unique_ptr<GameObject>> objects;  // in creation order
    std::vector<GameObject*> roots;
};

class SceneBuilder {
public:
    // Templates are looked up in `templateFolders` in order (TemplateFolders). `world` (may be
    // null) resolves absolute paths that leave the built set, e.g. for copies.
    SceneBuilder(std::vector<std::filesystem::path> templateFolders, std::string sourceName,
                 const World* world = nullptr);

    // A scene document {"objects": [...]}.
    Result<> BuildScene(const nlohmann::json& doc, BuiltObjects& out);
    // One object tree from a template.
    Result<> BuildTemplate(const ObjectTemplate& tmpl, BuiltObjects& out);

    // Reads the template `name`.json from the first of `folders` that has it. The templates of
    // one build share `bytesLeft` (kMaxTemplateBytesPerLoad to begin with): a file larger than
    // what is left is refused before it is read, and a file read takes its size off.
    static Result<ObjectTemplate> LoadTemplateFile(const std::vector<std::filesystem::path>& folders,
                                                   std::string_view name, std::size_t& bytesLeft);
    static Result<ObjectTemplate> LoadTemplateFile(const std::vector<std::filesystem::path>& folders,
                                                   std::string_view name);
    // The scene-file form of a live object tree: references inside it are relative ("./A/B"),
    // references outside absolute ("/Root/A"). Used to copy live objects.
    static nlohmann::json Capture(const GameObject& root);

private:
    struct Impl;
    std::vector<std::filesystem::path> templateFolders_;
    std::string sourceName_;
    const World* world_;
};

// Where templates are looked up: a `templates/` folder beside the build list (when one is
// given), so a level designer's list may bring its own, then the game's assets/templates.
std::vector<std::filesystem::path> TemplateFolders(const std::filesystem::path& assetsDir,
                                                   const std::filesystem::path& buildListFile);

}  // namespace lf
