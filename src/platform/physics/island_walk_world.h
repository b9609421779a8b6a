#pragma once
// Bullet's discrete dynamics world with one change to how a step hands the solver its work.
// Bullet's own island callback finds each island's joints by scanning the whole sorted list of
// joints, so a step costs islands x joints: with hundreds of limp bodies, each its own island,
// that scan outgrows the solving. Here the islands, which come in increasing id, walk the
// sorted list once per step. The groups handed to the solver (Bullet's batching of small
// islands included) and their order are Bullet's, so a step comes out the same bit for bit.
// Included by our Bullet-facing .cpp files only.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace lf::bullet {

class IslandSolver : public btSimulationIslandManager::IslandCallback {
public:
    // Before the islands of one step: `sorted` holds the step's joints ordered by island.
    void Begin(btContactSolverInfo& info, btConstraintSolver& solver, btDispatcher& dispatcher, btIDebugDraw* draw,
               btTypedConstraint** sorted, int count);
    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                       int islandId) override;
    // Solves the islands still batched; after the last island of the step.
    void Flush();

private:
    btContactSolverInfo* info_ = nullptr;
    btConstraintSolver* solver_ = nullptr;
    btDispatcher* dispatcher_ = nullptr;
    btIDebugDraw* draw_ = nullptr;
    btTypedConstraint** sorted_ = nullptr;
    int count_ = 0;
    int next_ = 0;         // the first joint the walk has not passed yet
    int lastIsland_ = -1;  // of the island before, to know the walk goes forward
    btAlignedObjectArray<btCollisionObject*> bodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btTypedConstraint*> joints_;
};

class IslandWalkWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Off: Bullet's own island callback, for tests and benchmarks that compare the two.
    void SetIslandWalk(bool on) { walk_ = on; }

protected:
    void solveConstraints(btContactSolverInfo& info) override;

private:
    IslandSolver islands_;
    bool walk_ = true;
};

}  // namespace lf::bullet
