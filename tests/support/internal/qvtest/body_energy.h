// A marker's Bullet body and its mechanical energy, for tests that hold the engine to energy bounds.
#pragma once

#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"

#include "foundation/registry/globals.h"

#include <btBulletDynamicsCommon.h>

namespace QvTest {

inline btRigidBody& bodyOf(QvEntity marker) {
    const Quorvel::PhysicsBody& handle = QvRegistry.get<Quorvel::PhysicsBody>(marker);
    return *handle.world->slot(handle.slot).body;
}

// Kinetic plus potential energy of one body in the world's units (metres, kilograms, joules), potential measured
// against gravity g from the origin.
inline double energyOf(const btRigidBody& body, const btVector3& g) {
    const double m = 1.0 / double(body.getInvMass());
    const btVector3 w = body.getAngularVelocity();
    return 0.5 * m * double(body.getLinearVelocity().length2()) +
           0.5 * double(w.dot(body.getInvInertiaTensorWorld().inverse() * w)) -
           m * double(g.dot(body.getCenterOfMassPosition()));
}

} // namespace QvTest
