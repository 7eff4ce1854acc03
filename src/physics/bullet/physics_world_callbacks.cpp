// The contact callback that gives every new point its pair's combined material (and, for compliant materials, its
// contact spring), and the installation of the process-wide callbacks every world relies on.
#include "physics/bullet/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace Quorvel {

namespace {

const ShapeInfo* infoOf(const btCollisionObjectWrapper* wrapper) {
    return static_cast<const ShapeInfo*>(wrapper->getCollisionShape()->getUserPointer());
}

// The body's inverse mass along the normal at the point, turning included: a box resting on four corners has four
// springs, each scaled by the quarter of the mass its corner carries, so that together they hold the whole body.
double inverseMassAlong(const btCollisionObject* object, const btVector3& point, const btVector3& normal) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr || body->getInvMass() == 0.0f)
        return 0.0;
    const btVector3 arm = (point - body->getCenterOfMassPosition()).cross(normal);
    return double(body->getInvMass()) + double(arm.dot(body->getInvInertiaTensorWorld() * arm));
}

bool contactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                  const btCollisionObjectWrapper* wrapper1, int, int) {
    const ShapeInfo* a = infoOf(wrapper0);
    const ShapeInfo* b = infoOf(wrapper1);
    if (a == nullptr || b == nullptr || a->material == nullptr || b->material == nullptr)
        return false;
    const Material& ma = *a->material;
    const Material& mb = *b->material;
    point.m_combinedFriction = combine(ma.friction, mb.friction, ma.frictionCombine, mb.frictionCombine);
    if (!ma.compliant && !mb.compliant) {
        point.m_combinedRestitution =
            combine(ma.restitution, mb.restitution, ma.restitutionCombine, mb.restitutionCombine);
        return true;
    }
    float stiffness, damping;
    bool acceleration;
    if (ma.compliant && mb.compliant) {
        stiffness = combine(ma.stiffness, mb.stiffness, ma.restitutionCombine, mb.restitutionCombine);
        damping = combine(ma.damping, mb.damping, ma.restitutionCombine, mb.restitutionCombine);
        acceleration = ma.accelerationSpring || mb.accelerationSpring;
    } else {
        const Material& m = ma.compliant ? ma : mb;
        stiffness = m.stiffness, damping = m.damping, acceleration = m.accelerationSpring;
    }
    if (acceleration) {
        const double inverse =
            inverseMassAlong(wrapper0->getCollisionObject(), point.m_positionWorldOnA, point.m_normalWorldOnB) +
            inverseMassAlong(wrapper1->getCollisionObject(), point.m_positionWorldOnB, point.m_normalWorldOnB);
        const double effectiveMass = inverse > 0.0 ? 1.0 / inverse : 0.0;
        stiffness = float(stiffness * effectiveMass);
        damping = float(damping * effectiveMass);
    }
    point.m_combinedRestitution = 0.0f;
    point.m_combinedContactStiffness1 = stiffness;
    point.m_combinedContactDamping1 = damping;
    point.m_contactPointFlags |= BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING;
    return true;
}

} // namespace

float combine(float a, float b, CombineMode modeA, CombineMode modeB) {
    switch (std::max(modeA, modeB)) {
    case CombineMode::kAverage:
        return 0.5f * (a + b);
    case CombineMode::kMin:
        return std::min(a, b);
    case CombineMode::kMultiply:
        return a * b;
    case CombineMode::kMax:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

void installWorldCallbacks() {
    gCompoundChildShapePairCallback = &compoundChildFilter;
    gCompoundCompoundChildShapePairCallback = &compoundChildFilter;
    gContactAddedCallback = &contactAdded;
}

void removeWorldCallbacks() {
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
}

} // namespace Quorvel
