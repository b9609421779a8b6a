// Writes the words of the scene format that the registry knows (component types and their
// field names) as libFuzzer dictionary lines; fuzz/dict/scene.dict holds the fixed keys.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/type_info.h"

namespace {
class FieldNames : public lf::Reflector {
public:
    void Visit(const char* name, void*, const lf::FieldCodec&, lf::FieldAccess) override { names.insert(name); }
    std::set<std::string> names;
};
}  // namespace

int main() {
    FieldNames fields;
    std::set<std::string> types;
    for (const lf::TypeInfo* type : lf::ComponentRegistry::All()) {
        types.insert(type->name);
        if (!type->create) continue;
        const std::unique_ptr<lf::Component> c(type->create());
        c->Reflect(fields);
    }
    for (const std::string& t : types) std::printf("\"\\\"%s\\\"\"\n", t.c_str());
    for (const std::string& f : fields.names) std::printf("\"\\\"%s\\\":\"\n", f.c_str());
    return 0;
}
