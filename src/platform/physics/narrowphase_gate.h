#pragma once
// Which of the broadphase's pairs get the narrowphase in a step. Bullet's own near callback runs
// it on every pair the broadphase keeps, and the broadphase keeps a pair while the two bodies'
// fattened tree boxes meet, and some steps longer (it looks at a tenth of its pairs a step). In
// a big fight about a third of the pairs handed on have boxes apart; a box already holds the
// contact threshold on every side, so such a pair can make no point. Passing it by spares the
// walk through both bodies, their shapes and the pair's algorithm and manifold. A pair whose
// manifold still holds points from before is run all the same: only the narrowphase clears them.
// Included by our Bullet-facing .cpp files only.
#include <btBulletCollisionCommon.h>

namespace lf::bullet {

// A btNearCallback: Bullet's default for the pairs whose boxes meet or that hold points.
void NarrowphaseWhereBoxesMeet(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

}  // namespace lf::bullet
