/*
 * Writes the state of a running world as JSON for inspection. DumpWorld goes through the loaded
 * scenes and walks each root's tree, flattening it into one list per scene in which parents come
 * before their children; each object is identified by its path. WriteSceneDump puts the result in
 * a file. Nothing here reads a dump back.
 */
#include "platform/core/scene_dump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/field_traits.h"
#include "platform/core/layers.h"
#include "platform/core/object_path.h"
#include "platform/core/world.h"

namespace lf {

using nlohmann::json;

namespace {
class DumpContext : public PathContext {
public:
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    std::string PathOf(const GameObject* o) const override { return ObjectPath(*o); }
    Result<ObjectTemplate> LoadTemplate(std::string_view name) const override {
        return Failure("", "", "", "a dump loads no templates");
    }
};

// Ignores the access level, so state fields appear as well as scene data, unlike in
// SceneBuilder::Capture. References are written as full object paths.
class FieldDumper : public Reflector {
public:
    explicit FieldDumper(json& out) : out_(out) {}
    void Visit(const char* name, void* field, const FieldCodec& codec, FieldAccess) override {
        out_[name] = codec.write(field, ctx_);
    }

private:
    json& out_;
    DumpContext ctx_;
};

json Vec(const Vec3& v) { return {v.x, v.y, v.z}; }

// An object that is not alive is left out together with its whole subtree.
void DumpTree(const GameObject& o, json& objects) {
    if (!o.Alive()) return;
    objects.push_back(DumpObject(o));
    for (const Transform* t : o.transform().Children()) DumpTree(t->gameObject(), objects);
}
}  // namespace

json DumpObject(const GameObject& o) {
    const Transform& t = o.transform();
    json e = {{"path", ObjectPath(o)},
              {"name", o.name},
              {"tag", o.tag},
              {"layer", LayerTable::Current().NameOf(o.layer)},
              {"active", o.ActiveSelf()},
              {"activeInHierarchy", o.ActiveInHierarchy()},
              {"position", Vec(t.Position())},
              {"rotation", Vec(t.EulerAngles())},
              {"localPosition", Vec(t.LocalPosition())},
              {"localRotation", Vec(t.LocalEulerAngles())},
              {"localScale", Vec(t.LocalScale())},
              {"childCount", t.ChildCount()}};
    // The key is present only when true, so a reader must take its absence as false.
    if (o.hidden) e["hidden"] = true;
    json comps = json::array();
    for (const auto& c : o.Components()) {
        // Types without `create` are kept here, as a dump is not built from again.
        if (!c->Alive()) continue;
        json fields = json::object();
        FieldDumper d(fields);
        c->Reflect(d);
        comps.push_back({{"type", c->Type().name}, {"enabled", c->Enabled()}, {"fields", fields}});
    }
    e["components"] = comps;
    return e;
}

json DumpWorld(const World& world) {
    json scenes = json::array();
    for (const Scene* s : world.LoadedScenes()) {
        json objects = json::array();
        for (const GameObject* r : s->Roots()) DumpTree(*r, objects);
        scenes.push_back({{"index", s->buildIndex}, {"name", s->name}, {"objects", objects}});
    }
    return {{"frame", world.clock().frameCount}, {"time", world.clock().time}, {"scenes", scenes}};
}

Result<> WriteSceneDump(const World& world, const std::filesystem::path& file) {
    // Opening truncates an existing file, so its old content is gone even if the write fails.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Failure(file.string(), "", "", "cannot be written");
    out << DumpWorld(world).dump(1) << "\n";
    // Output is buffered, so a full disk may show only on flushing; the check has to follow it.
    out.flush();
    if (!out) return Failure(file.string(), "", "", "write failed");
    return {};
}

}  // namespace lf
