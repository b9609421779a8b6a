#pragma once
// Bodies piled on one another where a scene starts. The broadphase makes a pair, and then a
// contact manifold, for every two bodies whose boxes meet, so n bodies at one point cost n²/2
// pairs: 10 000 boxes at one spot took over 10 GB and never finished a frame. A scene that
// starts with more overlapping pairs than any level could use is refused before it is built.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/physics/body_desc.h"

namespace lf {

class GameObject;
class LayerMatrix;

// Far beyond a level (the game's busiest starts with under 200 pairs) and, at about 3 KB a
// pair in Bullet, some 60 MB at most.
inline constexpr std::size_t kMaxStartingPairs = 20000;

// A body as the world would build it from the scene, with its bounding box (a little larger
// than Bullet's, so the count errs high).
struct StartingBody {
    BodyDesc desc;  // what decides its pairs: motion, trigger, layer, owner, character group
    Vec3 min{0}, max{0};
    const GameObject* object = nullptr;
};

struct StartingOverlaps {
    std::size_t pairs = 0;                // counted up to one past the limit
    const GameObject* busiest = nullptr;  // the body in the most counted pairs
    std::size_t busiestPairs = 0;
};

// The bodies that the switched-on colliders of `objects` (built, not yet in a world) make.
std::vector<StartingBody> StartingBodiesOf(std::span<const std::unique_ptr<GameObject>> objects);

// The pairs the world would keep among `bodies`, counting stops once past `limit`. Reorders
// `bodies`. Time: a sort, then only the pairs that overlap along the axis the bodies spread
// widest on.
StartingOverlaps CountStartingOverlaps(std::vector<StartingBody>& bodies, const LayerMatrix& layers, std::size_t limit);

// Refuses a scene whose bodies start in more than kMaxStartingPairs overlapping pairs, naming
// the busiest body.
Result<> CheckStartingOverlaps(std::span<const std::unique_ptr<GameObject>> objects, const LayerMatrix& layers);

}  // namespace lf
