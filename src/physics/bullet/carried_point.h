// A contact point carried from the end of one frame into the next (PhysicsWorld::gatherContacts, carryContacts).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Quorvel {

// Its pair, where it lies on each body (metres, in each body's own frame), its normal on the second body, and the
// impulses it last took (along the normal, then along its two friction directions).
struct CarriedPoint {
    const btCollisionObject* a{nullptr};
    const btCollisionObject* b{nullptr};
    btVector3 localA{0, 0, 0};
    btVector3 localB{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float impulse{0.0f};
    float lateral1{0.0f};
    float lateral2{0.0f};
};

} // namespace Quorvel
