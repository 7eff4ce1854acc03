// The physics side of a breakable cluster: one dynamic body per piece (its cooked hull, its own material), glued to
// its neighbours by fixed joints that may break, and the pieces' collision groups that follow from which pieces are
// still glued. Glue is found with a spatial hash over the hull vertices; the glue records are kept in the cluster's
// QvClusterConstraints, in an order that is the same for the same input, because recorded broken masks index it.
//
// Record translations are scene units; the world takes them times the solver's scene scale (and metres inside).
// The state names bodies and joints by their slots in the solver's world; the world owns them. A world must not be
// thrown away while a cluster state still names it: clearComponents(solver) comes first. Main thread, never while
// the world steps.
#pragma once

#include "physics/bullet/physics_world.h"
#include "records/cluster.h"

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel {

struct ClusterState {
    PhysicsWorld* world{nullptr};
    // Per piece: its body slot, kNoSlot where its hull could not be cooked.
    std::vector<std::uint32_t> actors;
    // Per piece, never missing: what the piece's body takes (a piece without a body keeps its values here).
    std::vector<Material> materials;
    // Per glue joint: its joint slot, kNoSlot where a piece has no body.
    std::vector<std::uint32_t> joints;
    // Per glue joint: force and torque magnitude times substep time, summed over the frame (physical units).
    std::vector<float> linearImpulses;
    std::vector<float> angularImpulses;
    bool kinematic{false};
};

namespace cluster {

// Glue can only be recorded between the pieces whose index fits the records' 16 bits.
inline constexpr std::uint64_t kGluePieceLimit = 65536;

// Every cluster among the members (enabled or not) built into the solver's world.
void initComponents(QvEntity solver, const std::vector<QvEntity>& members);
// (Re)builds the cluster's state, glue records and joints; nothing for a removed or disabled cluster or a solver
// without a world.
void initComponent(QvEntity cluster, QvEntity solver);
// Releases the cluster's bodies, joints and materials; the state stays, empty.
void clearComponent(QvEntity cluster);
// clearComponent for every cluster whose state lives in the solver's world: before the world is replaced.
void clearComponents(QvEntity solver);

// The glue records of the pieces' hulls: one joint per pair of pieces with hull vertices within glueDistance.
// Pieces past kGluePieceLimit take no part, with a warning.
void buildGlueRecords(QvEntity cluster, const QvClusterPieces& pieces, QvClusterConstraints& glue);
// Releases and recreates every glue joint; a joint is built broken where the mask (or, without one, nothing)
// says so.
void createJoints(QvEntity cluster, QvEntity solver, const std::vector<bool>* mask);
void updateMaterial(QvEntity cluster, QvEntity solver, const QvClusterPieces& pieces, std::size_t piece,
                    Material& material);
Math::Matrix4<double> clusterRootFrame(const QvClusterPieces& pieces);
Math::Vector3<double> fallbackNormal(const Math::Vector3<double>& direction);
// Word 2 of every piece: 0 for a piece without intact glue, else a group per glued component (or one group for
// the whole cluster without self collision). The mask defaults to the cluster's broken mask.
void updateShapeCollisionGroups(QvEntity cluster, const std::vector<bool>* mask);

// The break limits of a glue joint in physical units (force, torque); infinity where unlimited.
struct BreakLimits {
    float force;
    float torque;
};
BreakLimits breakLimits(QvEntity cluster, QvEntity solver, std::size_t joint);

// Switches a glue joint between holding (and keeping its pieces apart from each other's contacts) and broken
// (holding nothing, its pieces colliding).
void setJointBroken(PhysicsWorld& world, std::uint32_t slot, bool broken);

} // namespace cluster

} // namespace Quorvel
