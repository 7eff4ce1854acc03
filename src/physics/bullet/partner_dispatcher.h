// Bullet's dispatcher, which skips the pairs of bodies that a joint keeps from touching. Bullet lists each body's
// partners in an array of its own and searches both arrays for every pair at every substep; the arrays lie wherever
// the heap put them, so in a large world most of these searches wait on memory. Each body keeps a 64-bit summary of
// its array (a bit for each partner, taken from its address) in its user indices 2 and 3, on the line the search
// starts from: where neither summary holds the other body, neither array can list it and the search is left out.
// Which pairs collide never depends on the summary, only how much is read to decide.
//
// It also looks for contact points only between bodies whose bounds overlap now. Bullet's broadphase keeps a pair
// while the bounds it last widened overlap, so which pairs it holds follows the bodies' history, and points are
// looked for as far ahead as a fast body can come (reachContactsAhead): a rewound frame would find points the first
// run did not, or miss some, among bodies a few centimetres apart.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Quorvel {

class PartnerDispatcher final : public btCollisionDispatcher {
public:
    explicit PartnerDispatcher(btCollisionConfiguration* configuration);
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    // Brings the body's summary up to date with its array, after Bullet may have changed it.
    static void summarize(btCollisionObject& body);
    // After the joint's references on its bodies may have changed.
    static void summarize(btTypedConstraint& joint);
};

} // namespace Quorvel
