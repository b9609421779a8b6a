#pragma once
// Turns the pairs found touching in one step into the pairs that began and ended since the
// step before. Pairs are keyed by the creation ids of the two colliders (smaller first) and
// kept sorted, so callbacks come in an order that does not depend on memory addresses.
// Reuses its buffers: a steady step allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lf {

struct ColliderPair {
    std::uint32_t a = 0;  // the smaller creation id
    std::uint32_t b = 0;
    int payload = -1;     // index of this step's contact data for the pair (-1 when ended)
    int missedSteps = 0;  // steps the pair has been absent while kept alive by the grace

    static ColliderPair Make(std::uint32_t x, std::uint32_t y, int payload) {
        return x < y ? ColliderPair{x, y, payload} : ColliderPair{y, x, payload};
    }
    bool SameKey(const ColliderPair& o) const { return a == o.a && b == o.b; }
    bool operator<(const ColliderPair& o) const { return a != o.a ? a < o.a : b < o.b; }
};

class PairTracker {
public:
    void Reserve(size_t pairs);
    // Collects this step's pairs; a pair added twice counts once (its first payload wins).
    void BeginStep();
    void Add(std::uint32_t x, std::uint32_t y, int payload) { current_.push_back(ColliderPair::Make(x, y, payload)); }
    void EndStep();

    const std::vector<ColliderPair>& Began() const { return began_; }
    const std::vector<ColliderPair>& Ended() const { return ended_; }
    const std::vector<ColliderPair>& Current() const { return current_; }
    bool Contains(std::uint32_t x, std::uint32_t y) const;

    // Forgets every pair of a collider, without reporting an end (it left the world).
    void Forget(std::uint32_t id);
    void Clear();
    // A pair absent for up to `steps` steps does not end: resting contacts on an edge or a
    // corner lose their manifold for a step now and then, which must not read as a new touch.
    void SetGraceSteps(int steps) { graceSteps_ = steps; }

private:
    std::vector<ColliderPair> previous_;
    std::vector<ColliderPair> current_;
    std::vector<ColliderPair> began_;
    std::vector<ColliderPair> ended_;
    std::vector<ColliderPair> carried_;
    int graceSteps_ = 0;
};

}  // namespace lf
