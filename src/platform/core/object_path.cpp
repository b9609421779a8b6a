/*
 * Builds the path from the object upwards, putting each parent's name in front until no parent
 * remains.
 */
#include "platform/core/object_path.h"

#include "platform/core/game_object.h"

namespace lf {

std::string ObjectPath(const GameObject& object) {
    std::string path = object.name;
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) path = t->gameObject().name + "/" + path;
    return path;
}

}  // namespace lf
