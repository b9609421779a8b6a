#pragma once
// A loaded scene: its build index, name and root objects in order.
#include <string>
#include <vector>

namespace lf {

class GameObject;

class Scene {
public:
    int buildIndex = -1;
    std::string name;
    std::string path;
    bool persistent = false;  // the scene of objects that survive scene loads

    const std::vector<GameObject*>& Roots() const { return roots_; }
    int RootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class World;
    friend class Transform;
    std::vector<GameObject*> roots_;
};

}  // namespace lf
