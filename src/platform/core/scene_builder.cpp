/*
 * Turns a parsed scene or template document into GameObjects held by a BuiltObjects, outside any
 * world. Building takes two passes: BuildEntry recursively creates objects and components and
 * queues their "fields" objects, then ApplyFields decodes the queue once the whole tree exists, so
 * a reference may name an object that comes later in the document. Both passes share one Impl,
 * which holds the template cache, the limits and the first error; on failure the entry points
 * empty the output. Capture goes the other way and writes a live object as a tree that
 * BuildTemplate can build again.
 */
#include "platform/core/scene_builder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/json_file.h"
#include "platform/core/layers.h"
#include "platform/core/object_path.h"
#include "platform/core/world.h"

namespace lf {

using nlohmann::json;

namespace {

// Collects a component's fields so that scene keys can be matched to them.
class FieldCollector : public Reflector {
public:
    // `name`, `ptr` and `codec` are borrowed from the component's Reflect call, so an entry must
    // not outlive the component. `range` means something only when `ranged` is true; Visit leaves
    // it empty.
    struct Entry {
        const char* name;
        void* ptr;
        const FieldCodec* codec;
        FieldAccess access;
        bool ranged;
        FieldRange range;
    };
    void Visit(const char* name, void* field, const FieldCodec& codec, FieldAccess access) override {
        entries.push_back({name, field, &codec, access, false, {}});
    }
    // A ranged field comes without an access argument and is recorded as scene data, so
    // ApplyFields lets a file set it.
    void VisitRanged(const char* name, void* field, const FieldCodec& codec, const FieldRange& range) override {
        entries.push_back({name, field, &codec, FieldAccess::Scene, true, range});
    }
    // The result points into `entries`, so a further Visit may invalidate it. The first entry of a
    // given name wins, and an unknown name gives null, which ApplyFields reports.
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries)
            if (name == e.name) return &e;
        return nullptr;
    }
    std::vector<Entry> entries;
};

// Counts templates inside templates, not children inside parents. From a scene, entries at depth 0
// to 7 may open a template, so a chain of eight passes and the ninth is refused. This is also what
// ends a template that names itself.
constexpr int kMaxTemplateDepth = 8;

// Far beyond any level, and low enough that a hostile file cannot fill the memory with objects
// (templates multiply: a template of ten copies of a template of ten...).
constexpr size_t kMaxObjectsPerBuild = 100000;
// Counted apart from the objects, because one object may list many components. An entry that
// merges into an existing component adds nothing to the count.
constexpr size_t kMaxComponentsPerBuild = 400000;

std::string TemplateBudgetMessage(std::size_t size) {
    return "its " + std::to_string(size) + " bytes are more than is left of the " +
           DescribeByteCount(kMaxTemplateBytesPerLoad) + " that the templates of one scene may come to together";
}

}  // namespace

// The state of one build. It is also the PathContext handed to the field decoders, which is how a
// decoder finds objects and templates of the build in progress. A new Impl per build means that
// the cache, the counts and the byte budget start afresh.
struct SceneBuilder::Impl : PathContext {
    // Work left for ApplyFields. `fields` points into a JSON document that must stay alive and
    // unchanged until then; `file` and `objectPath` are copies, kept for messages written after
    // the recursion has returned.
    struct PendingFields {
        Component* component;
        const json* fields;
        GameObject* scope;  // null: paths are scene paths
        std::string file;
        std::string objectPath;
    };

    const std::vector<std::filesystem::path>& templateFolders;
    const World* world;
    BuiltObjects& out;
    std::vector<PendingFields> pending;
    // Each template is read once per build; the pending fields point into these documents.
    mutable std::map<std::string, ObjectTemplate, std::less<>> templates;
    // Mutable like the cache, since LoadTemplate is const but has to spend from it. A cached
    // template costs nothing the second time.
    mutable std::size_t templateBytesLeft = kMaxTemplateBytesPerLoad;
    std::optional<DataError> error;  // the first failure
    // Where relative paths start during ApplyFields, which sets it before decoding each queued
    // item. It is still null while BuildEntry reads positions, rotations and scales.
    GameObject* scope = nullptr;
    size_t componentCount = 0;

    Impl(const std::vector<std::filesystem::path>& folders, const World* w, BuiltObjects& o)
        : templateFolders(folders), world(w), out(o) {}

    bool Fail(const std::string& file, const std::string& path, const std::string& what) {
        return FailField(file, path, "", what);
    }
    bool FailField(const std::string& file, const std::string& path, const std::string& field, const std::string& what) {
        return Fail(Failure(file, path, field, what));
    }
    // A failure from a field's decoder, which names the part of the value but not where it is.
    bool Fail(DataError e) {
        // Later failures are dropped so that the message names the original cause. The result is
        // false in every case, which lets callers write `return Fail(...)`.
        if (!error) error = std::move(e);
        return false;
    }
    bool FailRead(Result<> read, const std::string& file, const std::string& path, std::string_view field) {
        // The decoder knows only the value, so the location is added here from the inside out:
        // field, object path, file.
        return Fail(std::move(read).WithinField(field).AtPath(path).InFile(file).Error());
    }

    // --- PathContext
    GameObject* FindObject(std::string_view path) const override {
        // A leading '/' leaves the template scope. With a scope, "." is the template's root, and
        // "./Turret/Gun" and "Turret/Gun" both search below it; with none, the path is taken as a
        // scene path.
        if (!path.empty() && path[0] == '/') return FindAbsolute(path.substr(1));
        if (scope) {
            if (path == ".") return scope;
            if (path.starts_with("./")) path.remove_prefix(2);
            Transform* t = scope->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        return FindAbsolute(path);
    }
    // Splits "Root/A/B" into "Root" and "A/B" and tries each built root of that name, going on to
    // the next when one has no such descendant. The objects being built come before the world's,
    // so the world is asked only when the build has no match.
    GameObject* FindAbsolute(std::string_view path) const {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* r : out.roots)
            if (r->name == first) {
                Transform* t = r->transform().Find(rest);
                if (t) return &t->gameObject();
            }
        return world ? world->Find(path) : nullptr;
    }
    std::string PathOf(const GameObject* o) const override { return ObjectPath(*o); }
    Result<ObjectTemplate> LoadTemplate(std::string_view name) const override {
        // The cached entry and the returned copy share one parsed tree. The cache keeps that tree
        // alive until the Impl goes, which the queued field pointers depend on. Failed loads are
        // not cached.
        if (auto it = templates.find(name); it != templates.end()) return it->second;
        Result<ObjectTemplate> loaded = LoadTemplateFile(templateFolders, name, templateBytesLeft);
        if (loaded) templates.emplace(std::string(name), *loaded);
        return loaded;
    }

    // --- structure
    GameObject* NewObject(const std::string& name, Transform* parent) {
        auto o = std::make_unique<GameObject>(name);
        GameObject* raw = o.get();
        // The list owns the object. Its growth moves the unique_ptrs and not the objects, so the
        // raw pointer stays good until the list is cleared.
        out.objects.push_back(std::move(o));
        if (parent) raw->transform().SetParent(parent, false);
        return raw;
    }

    // Writes only what the entry mentions. That lets one method serve new objects, template
    // instances and overrides: an absent key leaves the template's value in place.
    bool ApplyTransformAndFlags(const json& e, GameObject& o, const std::string& file, const std::string& path) {
        if (auto it = e.find("tag"); it != e.end()) {
            if (!it->is_string()) return Fail(file, path, "tag: expected a string");
            o.tag = it->get<std::string>();
        }
        if (auto it = e.find("layer"); it != e.end()) {
            const LayerTable& layers = world ? world->Layers() : LayerTable::Current();
            if (it->is_string()) {
                const int l = layers.IndexOf(it->get<std::string>());
                if (l < 0) return Fail(file, path, "layer: unknown layer \"" + it->get<std::string>() + "\"");
                o.layer = l;
            } else if (long long l = 0; detail::ReadWhole(*it, 0, 31, l)) {
                // Whole numbers from 0 to 31 are accepted besides names; this is the form
                // CaptureEntry writes.
                o.layer = static_cast<int>(l);
            } else {
                return Fail(file, path, "layer: expected a layer name");
            }
        }
        if (auto it = e.find("active"); it != e.end()) {
            if (!it->is_boolean()) return Fail(file, path, "active: expected true or false");
            o.activeSelf_ = it->get<bool>();
        }
        // Scratch values for the decoders. The initial values are not applied by themselves, since
        // each setter runs only after its key was found and read.
        Vec3 v(0);
        Quat q(1, 0, 0, 0);
        if (auto it = e.find("position"); it != e.end()) {
            if (auto read = FieldTraits<Vec3>::Read(*it, v, *this); !read) return FailRead(std::move(read), file, path, "position");
            o.transform().SetLocalPosition(v);
        }
        if (auto it = e.find("rotation"); it != e.end()) {
            if (auto read = FieldTraits<Quat>::Read(*it, q, *this); !read) return FailRead(std::move(read), file, path, "rotation");
            o.transform().SetLocalRotation(q);
        }
        if (auto it = e.find("scale"); it != e.end()) {
            if (auto read = FieldTraits<Vec3>::Read(*it, v, *this); !read) return FailRead(std::move(read), file, path, "scale");
            o.transform().SetLocalScale(v);
        }
        return true;
    }

    // Adds the listed components; with `merge`, a type the object already has gets its fields.
    bool ApplyComponents(const json& list, GameObject& o, GameObject* fieldScope, bool merge, const std::string& file,
                         const std::string& path) {
        if (!list.is_array()) return Fail(file, path, "components: expected a list");
        for (const json& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return Fail(file, path, "components: every entry needs a \"type\" name");
            const std::string typeName = c["type"].get<std::string>();
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                    return Fail(file, path, typeName + ": unknown key \"" + it.key() + "\"");
            const TypeInfo* type = ComponentRegistry::Find(typeName);
            if (!type) return Fail(file, path, "unknown component \"" + typeName + "\"");
            // A type without a create function is registered but cannot be made; CaptureEntry
            // leaves such types out for the same reason.
            if (!type->create) return Fail(file, path, "component \"" + typeName + "\" is abstract");
            Component* comp = nullptr;
            // Merging compares the exact type, not a base type, and takes the first match. If the
            // template's object has a component of some type and the list names that type twice,
            // both entries go to that one component. Without `merge`, each entry adds a component.
            if (merge)
                for (auto& existing : o.components_)
                    if (&existing->Type() == type) {
                        comp = existing.get();
                        break;
                    }
            if (!comp) {
                // Counted before the test, so the 400000th component is still added and the next
                // one fails.
                if (++componentCount > kMaxComponentsPerBuild)
                    return Fail(file, path, "more than " + std::to_string(kMaxComponentsPerBuild) + " components");
                comp = o.AddComponent(*type);
            }
            if (auto it = c.find("enabled"); it != c.end()) {
                if (!it->is_boolean()) return Fail(file, path, typeName + ".enabled: expected true or false");
                comp->enabled_ = it->get<bool>();
            }
            if (auto it = c.find("fields"); it != c.end()) {
                if (!it->is_object()) return Fail(file, path, typeName + ".fields: expected an object");
                // Only queued here, as the objects that the fields refer to may not exist yet. The
                // queue's order matters: when two entries set the same field, the later one wins.
                pending.push_back({comp, &*it, fieldScope, file, path});
            }
        }
        return true;
    }

    // Makes a misspelt key an error. The other methods look keys up by name, so without this check
    // "postion" would be ignored in silence.
    bool CheckKeys(const json& e, std::initializer_list<const char*> allowed, const std::string& file, const std::string& path) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) return Fail(file, path, "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    // Builds one entry and its children. `scopeForFields` is the scope for references of this
    // entry's own fields; a template's contents use the template's root as their scope.
    GameObject* BuildEntry(const json& e, Transform* parent, GameObject* fieldScope, const std::string& file,
                           const std::string& parentPath, int depth, bool templateRoot) {
        // A null result means that the error is already recorded. Objects made up to that point
        // stay in `out` until BuildScene or BuildTemplate clears it.
        if (!e.is_object()) {
            Fail(file, parentPath, "an object entry must be a JSON object");
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = e.find("name"); it != e.end()) {
            // '/' separates the parts of an object path, so an object with one in its name could
            // not be reached by path.
            if (!it->is_string() || it->get<std::string>().empty() ||
                it->get<std::string>().find('/') != std::string::npos) {
                Fail(file, parentPath, "name: expected a non-empty name without '/'");
                return nullptr;
            }
            name = it->get<std::string>();
        }
        // Used for messages only; references are resolved through the transforms.
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (!CheckKeys(e, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
                           "template", "overrides"},
                       file, path))
            return nullptr;

        GameObject* o = nullptr;
        if (auto it = e.find("template"); it != e.end()) {
            // Tested before the load, so a template that names itself stops here instead of
            // recursing without end. Only the call that builds a template's tree raises `depth`.
            if (depth >= kMaxTemplateDepth) {
                Fail(file, path, "templates nested too deep (a template that uses itself?)");
                return nullptr;
            }
            if (!it->is_string()) {
                Fail(file, path, "template: expected a template name");
                return nullptr;
            }
            Result<ObjectTemplate> loaded = LoadTemplate(it->get<std::string>());
            if (!loaded) {
                FailField(file, path, "template", loaded.Message());
                return nullptr;
            }
            const ObjectTemplate& t = *loaded;
            // Builds the template's tree directly under this entry's parent. Messages from inside
            // it name the template's own file, and the null scope is replaced by the new root
            // because `templateRoot` is true. The template's fields are queued by this call,
            // before those of the instance and its overrides: for a speed of 3 in the template, 5
            // under "components" and 7 under overrides ".", ApplyFields writes 3, 5, then 7.
            o = BuildEntry(*t.tree, parent, nullptr, t.sourceFile, parentPath, depth + 1, true);
            if (!o) return nullptr;
            // A template built on another template: its own fields, overrides and children
            // name paths from its root, like every other template's contents.
            if (templateRoot) fieldScope = o;
            // Without a name of its own, the instance keeps the name of the template's root.
            if (e.contains("name")) o->name = name;
            if (!ApplyTransformAndFlags(e, *o, file, path)) return nullptr;
            if (auto c = e.find("components"); c != e.end() && !ApplyComponents(*c, *o, fieldScope, true, file, path))
                return nullptr;
            // Runs before the instance's own children are added below, so an override can reach
            // only objects that came from the template.
            if (auto ov = e.find("overrides"); ov != e.end() && !ApplyOverrides(*ov, *o, fieldScope, file, path))
                return nullptr;
        } else {
            if (e.contains("overrides")) {
                Fail(file, path, "overrides: only an entry with a \"template\" has overrides");
                return nullptr;
            }
            // Tested before creation, so a build stops at exactly 100000 objects. A template
            // instance needs no test of its own, since its root is made by a nested call that
            // passes here.
            if (out.objects.size() >= kMaxObjectsPerBuild) {
                Fail(file, path, "more than " + std::to_string(kMaxObjectsPerBuild) + " objects");
                return nullptr;
            }
            o = NewObject(name, parent);
            // An instance at the top level is listed here too: the nested call that makes its root
            // gets the same null parent.
            if (!parent) out.roots.push_back(o);
            // A template's root becomes the scope for itself, and its children inherit it through
            // the recursion. For a plain scene entry this stays null, meaning scene paths.
            GameObject* scopeHere = templateRoot ? o : fieldScope;
            if (!ApplyTransformAndFlags(e, *o, file, path)) return nullptr;
            if (auto c = e.find("components"); c != e.end() && !ApplyComponents(*c, *o, scopeHere, false, file, path))
                return nullptr;
            if (auto ch = e.find("children"); ch != e.end()) {
                if (!ch->is_array()) {
                    Fail(file, path, "children: expected a list");
                    return nullptr;
                }
                // `depth` is passed on unchanged, because nesting children is not nesting
                // templates. A parent is created before its children, so `out.objects` lists
                // parents first.
                for (const json& child : *ch)
                    if (!BuildEntry(child, &o->transform(), scopeHere, file, path, depth, false)) return nullptr;
            }
            // Returns here because the children are done; falling through to the code for
            // instances would build them a second time.
            return o;
        }
        // Children added to a template instance belong to the instancing file.
        if (auto ch = e.find("children"); ch != e.end()) {
            if (!ch->is_array()) {
                Fail(file, path, "children: expected a list");
                return nullptr;
            }
            for (const json& child : *ch)
                if (!BuildEntry(child, &o->transform(), fieldScope, file, path, depth, false)) return nullptr;
        }
        return o;
    }

    // Changes objects inside a finished template instance. The key "." means its root, and a key
    // such as "Turret/Gun" a path below it. References in the fields resolve from `fieldScope`,
    // the scope of the file that holds the override, and not from the instance.
    bool ApplyOverrides(const json& ov, GameObject& root, GameObject* fieldScope, const std::string& file,
                        const std::string& path) {
        if (!ov.is_object()) return Fail(file, path, "overrides: expected an object of relative paths");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            Transform* t = it.key() == "." ? &root.transform() : root.transform().Find(it.key());
            const std::string target = path + "/" + it.key();
            if (!t) return Fail(file, path, "overrides: no object at \"" + it.key() + "\" in the template");
            const json& e = it.value();
            if (!e.is_object()) return Fail(file, target, "an override must be a JSON object");
            if (!CheckKeys(e, {"tag", "layer", "active", "position", "rotation", "scale", "components"}, file, target))
                return false;
            if (!ApplyTransformAndFlags(e, t->gameObject(), file, target)) return false;
            if (auto c = e.find("components"); c != e.end() && !ApplyComponents(*c, t->gameObject(), fieldScope, true, file, target))
                return false;
        }
        return true;
    }

    // The second pass, to be run once BuildEntry has succeeded for the whole document. Items are
    // decoded in queue order, straight into the components' fields, so a failure leaves earlier
    // values written and the caller has to discard the build.
    bool ApplyFields() {
        for (const PendingFields& p : pending) {
            // A new collector for each item, since the pointers it gathers belong to that one
            // component.
            FieldCollector fields;
            p.component->Reflect(fields);
            scope = p.scope;
            const char* typeName = p.component->Type().name;
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const std::string where = std::string(typeName) + "." + it.key();
                const FieldCollector::Entry* f = fields.Find(it.key());
                if (!f) return FailField(p.file, p.objectPath, where, "unknown field");
                // State fields are known by name but may not be set from a file, hence a message
                // different from the one for an unknown field.
                if (f->access == FieldAccess::State) return FailField(p.file, p.objectPath, where, "is state, not scene data");
                if (auto read = f->codec->read(it.value(), f->ptr, *this); !read)
                    return FailRead(std::move(read), p.file, p.objectPath, where);
                // The range is checked after decoding, on the value now in the field. A codec
                // without an `inRange` function has no check.
                if (f->ranged && f->codec->inRange && !f->codec->inRange(f->ptr, f->range))
                    return FailField(p.file, p.objectPath, where,
                                     detail::Describe(it.value()) + " is out of range (allowed" +
                                         (it.value().is_array() ? " for each value" : "") + ": " + f->range.Describe() + ")");
            }
        }
        scope = nullptr;
        return true;
    }
};

SceneBuilder::SceneBuilder(std::vector<std::filesystem::path> templateFolders, std::string sourceName, const World* world)
    : templateFolders_(std::move(templateFolders)), sourceName_(std::move(sourceName)), world_(world) {}

// Pass an empty `out`: roots already in it would take part in path lookups, its objects would
// count towards the limit, and a failure clears them as well.
Result<> SceneBuilder::BuildScene(const json& doc, BuiltObjects& out) {
    Impl impl(templateFolders_, world_, out);
    bool ok = true;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ok = impl.Fail(sourceName_, "", "expected an object with an \"objects\" list");
    } else {
        // "name" is accepted but not used here. Once `ok` is false this loop ends, and the one
        // below builds nothing more.
        for (auto it = doc.begin(); ok && it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "name") ok = impl.Fail(sourceName_, "", "unknown key \"" + it.key() + "\"");
        for (const json& e : doc["objects"])
            if (ok && !impl.BuildEntry(e, nullptr, nullptr, sourceName_, "", 0, false)) ok = false;
        ok = ok && impl.ApplyFields();
    }
    if (ok) return {};
    // `roots` holds bare pointers to what `objects` owns, so the two are emptied together.
    out.roots.clear();
    out.objects.clear();
    return impl.error ? *impl.error : Failure(sourceName_, "", "", "cannot be built");
}

Result<> SceneBuilder::BuildTemplate(const ObjectTemplate& tmpl, BuiltObjects& out) {
    Impl impl(templateFolders_, world_, out);
    // Declared at this level so that it outlives ApplyFields: when a live object is copied, the
    // queued fields point into this JSON.
    json captured;
    const json* tree = tmpl.tree.get();
    std::string file = tmpl.sourceFile.empty() ? sourceName_ : tmpl.sourceFile;
    // A live object takes precedence over a stored tree. It is captured at this moment, so the
    // copy shows its current values.
    if (tmpl.sceneObject) {
        captured = Capture(*tmpl.sceneObject);
        tree = &captured;
        file = "copy of " + ObjectPath(*tmpl.sceneObject);
    }
    bool ok = tree != nullptr;
    if (!ok) impl.Fail(file, "", "the template is empty");
    // The && chain keeps a null tree from being dereferenced. Passing true for `templateRoot`
    // makes the new root the scope, so a captured "./A/B" leads to the copy's own child and not to
    // the original's.
    ok = ok && impl.BuildEntry(*tree, nullptr, nullptr, file, "", 0, true) && impl.ApplyFields();
    if (ok) return {};
    out.roots.clear();
    out.objects.clear();
    return impl.error ? *impl.error : Failure(sourceName_, "", "", "cannot be built");
}

Result<ObjectTemplate> SceneBuilder::LoadTemplateFile(const std::vector<std::filesystem::path>& folders,
                                                      std::string_view name) {
    // A single load gets the whole budget to itself; builds use the overload below to share one.
    std::size_t bytesLeft = kMaxTemplateBytesPerLoad;
    return LoadTemplateFile(folders, name, bytesLeft);
}

Result<ObjectTemplate> SceneBuilder::LoadTemplateFile(const std::vector<std::filesystem::path>& folders,
                                                      std::string_view name, std::size_t& bytesLeft) {
    // A name is a bare file name without its extension. Separators and ".." could lead out of the
    // template folders, and a NUL could cut the path short when it reaches the system. The test
    // for ".." is broad: "a..b" is refused too.
    if (name.empty() || name.find("..") != std::string_view::npos || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return Failure("", "", "", detail::Describe(json(std::string(name))) + " is not a template name");
    const std::string fileName = std::string(name) + ".json";
    std::string searched;
    for (const std::filesystem::path& folder : folders) {
        const auto file = folder / fileName;
        std::error_code ec;
        // An error while checking counts as not found, and the search moves on. The first folder
        // that has the file decides: if that file is too large or malformed, the load fails
        // without trying later folders.
        if (!std::filesystem::exists(file, ec)) {
            searched += (searched.empty() ? "" : ", ") + folder.string();
            continue;
        }
        // Refused by its size before a byte is held; the read checks again, for a growing file.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        // When the size cannot be read, this test is skipped and the limit passed to ReadFileBytes
        // decides.
        if (!ec && size > bytesLeft)
            return Failure(file.string(), "", "", TemplateBudgetMessage(static_cast<std::size_t>(size)));
        Result<std::string> text = ReadFileBytes(file, bytesLeft);
        if (!text) return std::move(text).Error();
        // Spent before parsing, so a malformed file uses up budget as well. From the initial
        // 4194304 bytes, a file of 1000000 leaves 3194304. The subtraction relies on the read
        // returning no more than `bytesLeft`, as the unsigned value would otherwise wrap around.
        bytesLeft -= text->size();
        Result<json> doc = ParseJsonText(*text, file.string());
        if (!doc) return std::move(doc).Error();
        ObjectTemplate out;
        out.name = std::string(name);
        out.sourceFile = file.string();
        out.tree = std::make_shared<const json>(std::move(doc).Value());
        return out;
    }
    return Failure("", "", "", "no template \"" + std::string(name) + "\" (looked in " +
                                   (searched.empty() ? "no folder" : searched) + ")");
}

std::vector<std::filesystem::path> TemplateFolders(const std::filesystem::path& assetsDir,
                                                   const std::filesystem::path& buildListFile) {
    std::vector<std::filesystem::path> folders;
    const auto game = assetsDir / "templates";
    if (!buildListFile.empty()) {
        // Made absolute first, because a bare file name such as "levels.json" has an empty parent
        // path.
        const auto own = std::filesystem::absolute(buildListFile).parent_path() / "templates";
        std::error_code ec;
        // Lists the folder once when both paths lead to the same place. If the comparison fails,
        // for instance because a folder does not exist, the result is false and the folder is
        // added; the search simply passes over a folder without the file.
        if (!std::filesystem::equivalent(own, game, ec)) folders.push_back(own.lexically_normal());
    }
    folders.push_back(game);
    return folders;
}

namespace {
// The context for writing only: it turns object pointers into path text and finds or loads
// nothing. It keeps a reference to the root, which must outlive it.
class CaptureContext : public PathContext {
public:
    explicit CaptureContext(const GameObject& root) : root_(root) {}
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    // Produces the forms that Impl::FindObject reads back. For B under A under the root, the loop
    // climbs from B, building "B" and then "A/B", and the result is "./A/B". The IsChildOf test
    // guarantees that the climb meets the root. `o` must not be null.
    std::string PathOf(const GameObject* o) const override {
        if (o == &root_) return ".";
        if (o->transform().IsChildOf(&root_.transform())) {
            std::string p;
            for (const Transform* t = &o->transform(); t != &root_.transform(); t = t->Parent())
                p = p.empty() ? t->gameObject().name : t->gameObject().name + "/" + p;
            return "./" + p;
        }
        return "/" + ObjectPath(*o);
    }
    Result<ObjectTemplate> LoadTemplate(std::string_view) const override {
        return Failure("", "", "", "a copy loads no templates");
    }

private:
    const GameObject& root_;
};

class SceneFieldWriter : public Reflector {
public:
    SceneFieldWriter(json& out, const PathContext& ctx) : out_(out), ctx_(ctx) {}
    void Visit(const char* name, void* field, const FieldCodec& codec, FieldAccess access) override {
        // State fields are left out, because ApplyFields would refuse them when the copy is built.
        if (access == FieldAccess::Scene) out_[name] = codec.write(field, ctx_);
    }

private:
    json& out_;
    const PathContext& ctx_;
};

// Uses keys that BuildEntry accepts, so the two must change together. There is no "template" key:
// objects that came from a template are written out in full.
json CaptureEntry(const GameObject& o, const PathContext& ctx) {
    const Vec3 p = o.transform().LocalPosition();
    const Vec3 s = o.transform().LocalScale();
    const Quat q = o.transform().LocalRotation();
    json e = {{"name", o.name}, {"tag", o.tag}, {"layer", o.layer}, {"active", o.ActiveSelf()},
              {"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}};
    json comps = json::array();
    for (const auto& c : o.Components()) {
        // Dead components are skipped, as are types that ApplyComponents could not create; one
        // such entry would make the whole copy fail.
        if (!c->Alive() || !c->Type().create) continue;
        json fields = json::object();
        SceneFieldWriter w(fields, ctx);
        c->Reflect(w);
        comps.push_back({{"type", c->Type().name}, {"enabled", c->Enabled()}, {"fields", fields}});
    }
    e["components"] = comps;
    json children = json::array();
    // Children that are no longer alive are left out together with everything below them. The root
    // itself is not tested.
    for (const Transform* t : o.transform().Children())
        if (t->gameObject().Alive()) children.push_back(CaptureEntry(t->gameObject(), ctx));
    e["children"] = children;
    return e;
}
}  // namespace

// The result holds values and path text but no pointers to the live objects, so it stays usable
// after they are gone.
json SceneBuilder::Capture(const GameObject& root) {
    CaptureContext ctx(root);
    return CaptureEntry(root, ctx);
}

}  // namespace lf
