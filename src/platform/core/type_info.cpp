/*
 * Keeps one process-wide list of component types, filled by the static initialisers that
 * LF_REGISTER_* expands to and read back by name or as a whole.
 */
#include "platform/core/type_info.h"

#include <cstring>

#include "platform/core/component.h"

namespace lf {

// A function-local static is built on first use, so registration works whichever source file's
// initialisers run first.
static std::vector<const TypeInfo*>& Types() {
    static std::vector<const TypeInfo*> types;
    return types;
}

bool ComponentRegistry::Register(const TypeInfo& type) {
    for (const TypeInfo* t : Types())
        if (t == &type) return true;
    Types().push_back(&type);
    return true;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
    for (const TypeInfo* t : Types())
        if (name == t->name) return t;
    return nullptr;
}

const std::vector<const TypeInfo*>& ComponentRegistry::All() { return Types(); }

const TypeInfo& Component::StaticType() {
    static const TypeInfo info{"Component", nullptr, nullptr};
    return info;
}

}  // namespace lf
