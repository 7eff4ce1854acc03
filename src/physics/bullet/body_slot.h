// One body of a world, described whole: what the per-body walks of a frame read, its frames and mass, and what the
// world owns for it (Bullet's body, its shapes, their records and its materials). A world keeps its bodies in one
// flat array indexed by slot (PhysicsWorld::slot), as MuJoCo keeps a model's state in flat arrays indexed by body;
// a slot whose body was released while its world lives on keeps a null body and owns nothing.
//
// Three ways to a body lie outside the record, each where its reader wants it, and each names the slot:
// - the registry's PhysicsBody handle on the owner entity (records/physics_handles.h) names the world
//   and the slot: the way from an entity to its body (the record's entity is the way back);
// - Bullet's body keeps the slot as its user index (hits and contacts find their record at once) and the owner
//   entity as its user pointer;
// - the summary of the body's jointed partners lies in Bullet's body too (user indices 2 and 3), beside the flags
//   the dispatcher reads first (partner_dispatcher.h).
// Lengths are metres; mass, centre of mass and inertia are also kept in physical units for the queries.
#pragma once

#include "physics/bullet/material.h"
#include "physics/bullet/mesh_cooking.h"
#include "physics/bullet/shape_info.h"

#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <vector>

namespace Quorvel {

struct BodySlot {
    // What every per-body walk of a frame reads comes first, within the slot's first 32 bytes.
    btRigidBody* body{nullptr};
    QvEntity entity{QvNull};
    // Our own damping law, 1 / (1 + h c) per substep: Bullet's own is a fraction limited to [0, 1].
    float linearDamping{0.0f};
    float angularDamping{0.0f};
    // Simulated seconds at rest before the body sleeps by itself; infinity keeps it awake.
    float wakeTime{std::numeric_limits<float>::infinity()};
    bool dynamic{false};
    bool kinematic{false};
    // The record of the body's first shape that is not a hard piece (its filter words and the body's material);
    // null when all are hard. A body keeps its shapes for life, so it is found once, when the body is made.
    const ShapeInfo* soft{nullptr};
    // The centre-of-mass frame in the actor frame and its inverse (metres).
    btTransform comInActor{btTransform::getIdentity()};
    btTransform actorInCom{btTransform::getIdentity()};
    // Physical units.
    double mass{0.0};
    Math::Vector3<double> centerOfMass;
    Math::Vector3<double> angularMass;
    Math::Quaternion<double> inertiaRotation;
    // The moments along the axes of comInActor, which are the shape's own for a body of one turned primitive.
    Math::Vector3<double> bodyMoments;

    // The contact callback reads, for nearly every point, the record of the shape touched and then the material it
    // names. Apart, two such small blocks lie wherever the heap had room and cost a large world two waits on memory
    // per point; here the body's material and its first shape's record share one cache line. On the heap, because
    // the shapes point into it and the world's array of slots moves when it grows.
    struct alignas(64) MaterialLine {
        Material material;
        ShapeInfo first;
    };
    static_assert(sizeof(MaterialLine) == 64);

    // What the world owns for the body, freed with it. `body` is this one's, held above for the walks.
    std::unique_ptr<btRigidBody> ownedBody;
    // Null for a body of one bare shape.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<MaterialLine> line;
    // Every shape's record in the parts' order, then the compound's own: the first shape's is in line, the others
    // in moreInfos.
    std::vector<ShapeInfo*> infos;
    std::vector<std::unique_ptr<ShapeInfo>> moreInfos;
    // The compound's own record, the last of infos; null for a body of one plain shape.
    ShapeInfo* summary{nullptr};
    // The material of the body's hard pieces, when it has any.
    std::unique_ptr<Material> hardMaterial;
    std::shared_ptr<const CookedTriangleMesh> mesh;

    // The material of the body's soft shapes; null for an empty slot.
    Material* material() const { return line ? &line->material : nullptr; }
};

} // namespace Quorvel
