#pragma once
// An object template: a tree of objects in the scene-file vocabulary, instantiated as a copy.
// Scene fields name a file of assets/templates ("GemIcon") or an object of the scene
// ({"object": "Path/To/Object"}).
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ref.h"

namespace lf {

class GameObject;

struct ObjectTemplate {
    std::string name;                            // template file name, when from a file
    std::shared_ptr<const nlohmann::json> tree;  // the root object entry
    std::string sourceFile;
    Ref<GameObject> sceneObject;                 // when the template is a live object

    bool Empty() const { return !tree && !sceneObject; }
};

}  // namespace lf
