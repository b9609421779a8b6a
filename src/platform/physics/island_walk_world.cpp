#include "platform/physics/island_walk_world.h"

namespace lf::bullet {

namespace {

// As Bullet files a joint: under its first body's island, or its second's when the first is
// in none (static or kinematic).
int IslandOf(const btTypedConstraint* joint) {
    const int a = joint->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : joint->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return IslandOf(a) < IslandOf(b); }
};

}  // namespace

void IslandSolver::Begin(btContactSolverInfo& info, btConstraintSolver& solver, btDispatcher& dispatcher,
                         btIDebugDraw* draw, btTypedConstraint** sorted, int count) {
    info_ = &info;
    solver_ = &solver;
    dispatcher_ = &dispatcher;
    draw_ = draw;
    sorted_ = sorted;
    count_ = count;
    next_ = 0;
    lastIsland_ = -1;
    bodies_.resize(0);
    manifolds_.resize(0);
    joints_.resize(0);
}

void IslandSolver::processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                 int numManifolds, int islandId) {
    if (islandId < 0) {  // islands not split: everything in one group
        solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, sorted_, count_, *info_, draw_, dispatcher_);
        return;
    }
    // The joints of one island are a run of the sorted list; later islands' runs lie after it.
    if (islandId <= lastIsland_) next_ = 0;
    lastIsland_ = islandId;
    int first = next_;
    while (first < count_ && IslandOf(sorted_[first]) < islandId) ++first;
    int end = first;
    while (end < count_ && IslandOf(sorted_[end]) == islandId) ++end;
    next_ = end;
    btTypedConstraint** start = end > first ? sorted_ + first : nullptr;
    const int joints = end - first;

    if (info_->m_minimumSolverBatchSize <= 1) {
        solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, start, joints, *info_, draw_, dispatcher_);
        return;
    }
    // Small islands are gathered and solved together, as Bullet does.
    for (int i = 0; i < numBodies; ++i) bodies_.push_back(bodies[i]);
    for (int i = 0; i < numManifolds; ++i) manifolds_.push_back(manifolds[i]);
    for (int i = 0; i < joints; ++i) joints_.push_back(start[i]);
    if (joints_.size() + manifolds_.size() > info_->m_minimumSolverBatchSize) Flush();
}

void IslandSolver::Flush() {
    btCollisionObject** bodies = bodies_.size() ? &bodies_[0] : nullptr;
    btPersistentManifold** manifolds = manifolds_.size() ? &manifolds_[0] : nullptr;
    btTypedConstraint** joints = joints_.size() ? &joints_[0] : nullptr;
    solver_->solveGroup(bodies, bodies_.size(), manifolds, manifolds_.size(), joints, joints_.size(), *info_, draw_,
                        dispatcher_);
    bodies_.resize(0);
    manifolds_.resize(0);
    joints_.resize(0);
}

// Bullet's solveConstraints, with our island callback in place of its own.
void IslandWalkWorld::solveConstraints(btContactSolverInfo& info) {
    if (!walk_) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    const int count = m_constraints.size();
    m_sortedConstraints.resize(count);
    for (int i = 0; i < count; ++i) m_sortedConstraints[i] = m_constraints[i];
    // Bullet's own sort, with the same order of comparisons: the same order of joints.
    m_sortedConstraints.quickSort(ByIsland());
    islands_.Begin(info, *m_constraintSolver, *getDispatcher(), getDebugDrawer(),
                   count ? &m_sortedConstraints[0] : nullptr, count);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
    islands_.Flush();
    m_constraintSolver->allSolved(info, getDebugDrawer());
}

}  // namespace lf::bullet
