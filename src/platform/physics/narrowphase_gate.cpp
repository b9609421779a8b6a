#include "platform/physics/narrowphase_gate.h"

namespace lf::bullet {

namespace {

bool HoldsPoints(const btBroadphasePair& pair) {
    if (!pair.m_algorithm) return false;  // never run yet: nothing kept
    // Reused: its storage grows to the most manifolds one pair has and stays.
    static thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return true;
    return false;
}

}  // namespace

void NarrowphaseWhereBoxesMeet(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                               const btDispatcherInfo& info) {
    const btBroadphaseProxy& a = *pair.m_pProxy0;
    const btBroadphaseProxy& b = *pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax) && !HoldsPoints(pair)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace lf::bullet
