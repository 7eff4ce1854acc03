#include "physics/bullet/partner_dispatcher.h"

#include <cstdint>

namespace Quorvel {

namespace {

std::uint64_t partnerBit(const btCollisionObject* body) {
    // The top six bits of a multiplicative hash of the address: neighbouring allocations spread over all 64.
    return std::uint64_t(1) << ((reinterpret_cast<std::uintptr_t>(body) * 0x9E3779B97F4A7C15ull) >> 58);
}

std::uint64_t summaryOf(const btCollisionObject* body) {
    const auto low = std::uint32_t(body->getUserIndex2());
    const auto high = std::uint32_t(body->getUserIndex3());
    return std::uint64_t(high) << 32 | low;
}

bool boundsOverlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return a->m_aabbMin.x() <= b->m_aabbMax.x() && b->m_aabbMin.x() <= a->m_aabbMax.x() &&
           a->m_aabbMin.y() <= b->m_aabbMax.y() && b->m_aabbMin.y() <= a->m_aabbMax.y() &&
           a->m_aabbMin.z() <= b->m_aabbMax.z() && b->m_aabbMin.z() <= a->m_aabbMax.z();
}

// Bullet's near callback for the pairs whose bounds overlap now; a pair the broadphase still holds past them keeps
// no points, as a pair it had let go would.
void overlappingOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (boundsOverlap(pair.m_pProxy0, pair.m_pProxy1)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (pair.m_algorithm == nullptr)
        return;
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        manifolds[i]->clearManifold();
}

} // namespace

PartnerDispatcher::PartnerDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    setNearCallback(&overlappingOnly);
}

bool PartnerDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if ((summaryOf(body0) & partnerBit(body1)) == 0 && (summaryOf(body1) & partnerBit(body0)) == 0)
        return body0->isActive() || body1->isActive();
    return btCollisionDispatcher::needsCollision(body0, body1);
}

void PartnerDispatcher::summarize(btCollisionObject& body) {
    std::uint64_t summary = 0;
    for (int i = 0; i < body.getNumObjectsWithoutCollision(); ++i)
        summary |= partnerBit(body.getObjectWithoutCollision(i));
    body.setUserIndex2(int(std::uint32_t(summary)));
    body.setUserIndex3(int(std::uint32_t(summary >> 32)));
}

void PartnerDispatcher::summarize(btTypedConstraint& joint) {
    summarize(joint.getRigidBodyA());
    summarize(joint.getRigidBodyB());
}

} // namespace Quorvel
