#pragma once
// Builds objects from the scene-file vocabulary (docs/scenes.md) without touching the world:
// everything is validated and built first, so a faulty file fails whole, with one message naming
// the file, the object path and the field, and never leaves a half-built scene.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/object_template.h"

namespace lf {

class World;

struct BuiltObjects {
    std::vector<std::unique_ptr<GameObject>> objects;  // in creation order
    std::vector<GameObject*> roots;
};

class SceneBuilder {
public:
    // `world` (may be null) resolves absolute paths that leave the built set, e.g. for copies.
    SceneBuilder(std::filesystem::path assetsDir, std::string sourceName, const World* world = nullptr);

    // A scene document {"objects": [...]}.
    bool BuildScene(const nlohmann::json& doc, BuiltObjects& out, std::string& error);
    // One object tree from a template.
    bool BuildTemplate(const ObjectTemplate& tmpl, BuiltObjects& out, std::string& error);

    // Reads a template file of assets/templates by name.
    static bool LoadTemplateFile(const std::filesystem::path& assetsDir, std::string_view name, ObjectTemplate& out,
                                 std::string& error);
    // The scene-file form of a live object tree: references inside it are relative ("./A/B"),
    // references outside absolute ("/Root/A"). Used to copy live objects.
    static nlohmann::json Capture(const GameObject& root);

private:
    struct Impl;
    std::filesystem::path assetsDir_;
    std::string sourceName_;
    const World* world_;
};

// Parses a JSON file, with the line and column of a syntax error in `error`.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

}  // namespace lf
