/*
 * Answers Bullet's two pair callbacks with one rule: each looks up a filter record for both sides,
 * one starting from bodies and the other from child shapes, and lets the pair through when either
 * record is absent.
 */
#include "physics/bullet/filter_shader.h"

#include "physics/bullet/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace Quorvel {

bool isCollideActive(const FilterData& data) {
    return (data.word3 & kCollideActive) != 0;
}

bool ignoreCollision(const FilterData& a, const FilterData& b) {
    // The shift drops the flag bits, so 0x10800 and 0x10C00 both give tag 1 and count as equal.
    if ((a.word3 >> 16) != (b.word3 >> 16))
        return true;
    // Without the zero test, two ungrouped shapes would match on 0 and ignore each other.
    return a.word2 != 0 && a.word2 == b.word2;
}

bool FilterShader(const FilterData& a, const FilterData& b) {
    return !ignoreCollision(a, b) && isCollideActive(a) && isCollideActive(b);
}

const FilterData* filterDataOf(const btCollisionShape* shape) {
    // The cast checks nothing, so a user pointer must be null or point to a ShapeInfo.
    const auto* info = static_cast<const ShapeInfo*>(shape->getUserPointer());
    return info ? &info->filter : nullptr;
}

const FilterData* filterDataOf(const btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    return shape ? filterDataOf(shape) : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const FilterData* a = filterDataOf(object0);
    const FilterData* b = filterDataOf(object1);
    if (a == nullptr || b == nullptr)
        return true;
    return FilterShader(*a, *b);
}

bool compoundChildFilter(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const FilterData* a = filterDataOf(shape0);
    const FilterData* b = filterDataOf(shape1);
    if (a == nullptr || b == nullptr)
        return true;
    return FilterShader(*a, *b);
}

} // namespace Quorvel
