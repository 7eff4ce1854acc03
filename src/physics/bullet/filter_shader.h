// Which shapes of a solver's world touch: four 32-bit filter words per shape and one pure rule over two of them.
// Word 2 is the collision group (0 none; shapes of the same non-zero group ignore each other), word 3 bit 11 the
// collide-active bit, bit 10 a carried CCD request, bits 16-31 the scene tag (pairs of different tags never
// touch). Words 0 and 1 are unused and 0.
//
// Bullet filters a pair once, when its broadphase pair is made: each world's pair cache asks PairFilter about the
// bodies, and the compound-child callback asks the same rule about each pair of child shapes, whose words hang
// off their shape's user pointer. A body whose words change must be re-filtered (PhysicsWorld::refilter), or pairs
// made under the old words persist.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>

class btCollisionObject;
class btCollisionShape;

namespace Quorvel {

inline constexpr std::uint32_t kCollideActive = 0x800;
inline constexpr std::uint32_t kCcdRequested = 0x400;

struct FilterData {
    std::uint32_t word0{0};
    std::uint32_t word1{0};
    std::uint32_t word2{0};
    std::uint32_t word3{0};
};

bool isCollideActive(const FilterData& data);
// Different scene tags, or the same non-zero group.
bool ignoreCollision(const FilterData& a, const FilterData& b);
// The solver worlds' rule: the pair touches when both are collide-active and ignoreCollision is false.
bool FilterShader(const FilterData& a, const FilterData& b);

// The words of a shape the backend made, or null for a shape that carries none (which every rule lets through).
const FilterData* filterDataOf(const btCollisionShape* shape);
// The words that decide a body as a whole: those of its body-level record, null for foreign objects.
const FilterData* filterDataOf(const btCollisionObject* object);

// Installed on every solver world's pair cache.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// The process-wide child-shape callback; every pair of shapes without words passes.
bool compoundChildFilter(const btCollisionShape* shape0, const btCollisionShape* shape1);

} // namespace Quorvel
