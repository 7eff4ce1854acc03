/*
 * Builds a cluster's pieces as bodies in the solver's world and glues neighbouring pieces with
 * fixed joints. initComponent releases the earlier build, cooks a hull and adds a body per piece,
 * then has buildGlueRecords find the pairs with close vertices and createJoints turn them into
 * constraints, ending with the collision groups. ClusterState holds the world and the slots of its
 * bodies and joints, in the order of the pieces and glue records; kNoSlot keeps the place of one
 * that could not be made. Bodies must exist before joints, and releasing needs the world still
 * alive.
 */
#include "physics/bullet/cluster_state.h"

#include "foundation/logging.h"
#include "foundation/math/boxes.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/mass_properties.h"
#include "physics/bullet/rigid.h"
#include "records/change_flags.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/physics_handles.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace Quorvel::cluster {

namespace {

using Vector3 = Math::Vector3<double>;
using Matrix4 = Math::Matrix4<double>;

constexpr double kToleranceLength = 100.0;
constexpr double kEpsilon = 1e-6;
// Marks a limit that does not apply. createJoints turns it into infinity before it reaches the
// world.
constexpr float kUnlimited = FLT_MAX;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// Joints go before bodies, because a Bullet constraint refers to the two bodies it connects.
// Clearing the world pointer makes a second call harmless and makes updateBreakage skip the
// cluster. The impulse sums stay until createJoints resets them.
void releaseState(ClusterState& state) {
    if (state.world != nullptr) {
        for (const std::uint32_t joint : state.joints)
            if (joint != PhysicsWorld::kNoSlot)
                state.world->releaseJoint(joint);
        for (const std::uint32_t actor : state.actors)
            if (actor != PhysicsWorld::kNoSlot)
                state.world->releaseBody(actor);
    }
    state.joints.clear();
    state.actors.clear();
    state.materials.clear();
    state.world = nullptr;
    state.kinematic = false;
}

Vector3 scaled(const Vector3& v, const Vector3& factor) {
    return v * factor;
}

// A list shorter than the piece count reads as zero vectors, so missing centroids or centres mean
// no offset.
Vector3 entryOr(const std::vector<Vector3>& list, std::size_t i) {
    return i < list.size() ? list[i] : Vector3{};
}

// Grown from the first point; all zero without points.
QvBoundingBox boxOf(const std::vector<Vector3>& points) {
    QvBoundingBox box;
    if (!points.empty())
        box.min = box.max = points.front();
    for (const Vector3& p : points)
        Math::expand(box, p);
    return box;
}

// Divides without a check, so callers test for a zero vector first.
Vector3 unit(const Vector3& v) {
    return v / v.length();
}

// Builds a right-handed frame at origin with x running from centre A to centre B and the other
// axes fixed by the summed contact direction. For centres (0,0,0) and (2,0,0) and directions
// (3,1,0), x is (1,0,0), y becomes (0,1,0), axis1 is (0,0,-1) and axis2 is (0,1,0). Coinciding
// centres fall back to the X axis.
Matrix4 glueFrame(const Vector3& cA, const Vector3& cB, const Vector3& directions, const Vector3& origin) {
    const Vector3 between = cB - cA;
    const Vector3 x = Math::isZero(between, kEpsilon) ? Vector3{1.0, 0.0, 0.0} : unit(between);
    // Takes away the part along x. When nothing is left, as for vertices that coincide or lie
    // straight along x, any perpendicular will do.
    Vector3 y = directions - Math::dot(directions, x) * x;
    y = Math::isZero(y, kEpsilon) ? fallbackNormal(x) : unit(y);
    Vector3 z = Math::cross(y, x);
    // A cross product near zero means y is still parallel to x, and unit would divide by almost
    // nothing.
    if (Math::isZero(z, kEpsilon)) {
        y = fallbackNormal(x);
        z = Math::cross(y, x);
    }
    const Vector3 axis1 = unit(z);
    const Vector3 axis2 = unit(Math::cross(x, axis1));
    return Matrix4{{x, 0.0}, {axis1, 0.0}, {axis2, 0.0}, {origin, 1.0}};
}

// Integer index of a cube in the glue grid. 64 bits are needed because a small cell size gives
// very large indices.
struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

// Different cells may share a hash; the map then compares the keys, so a collision costs time and
// not correctness.
struct CellHash {
    std::size_t operator()(const CellKey& k) const {
        // Unsigned, so that the products wrap instead of overflowing.
        return std::size_t(std::uint64_t(k.x) * 73856093u) ^ std::size_t(std::uint64_t(k.y) * 19349663u) ^
               std::size_t(std::uint64_t(k.z) * 83492791u);
    }
};

// Running sums over the close vertex pairs of two pieces. The midpoints are averaged by count for
// the joint's origin, while the directions stay a sum, since glueFrame normalises what it uses.
struct PairSums {
    Vector3 midpoints;
    Vector3 directions;
    std::uint64_t count{0};
};

// Derives the cluster's group numbers from its entity handle, with unsigned wrap-around. Handle 3
// gives 3 * 65536 + 3 = 196611. The low bits are added back because the shift pushes the upper
// half of the handle out.
std::uint32_t groupBase(QvEntity cluster) {
    const auto handle = static_cast<std::uint32_t>(cluster);
    return (handle << 16) + (handle & 0xFFFFFu);
}

} // namespace

// Needs a unit vector d. It removes the part along d from Y, then Z, then X and takes the first
// that leaves something: (1,0,0) gives (0,1,0), and (0,1,0) gives (0,0,1). The last return is a
// guard, since a unit vector can be parallel to one axis at most.
Vector3 fallbackNormal(const Vector3& d) {
    for (const Vector3& c : {Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}}) {
        const Vector3 w = c - Math::dot(c, d) * d;
        if (!Math::isZero(w, kEpsilon))
            return unit(w);
    }
    return {0, 1, 0};
}

// Maps the space in which the glue is found, where vertices have their centroid added, to the
// scene through the first piece. With a first centroid of (2,0,0) and a scale of 3, the point
// (6,0,0) lands on that piece's own origin. breakLimits and createJoints both put it in front of a
// glue frame.
Matrix4 clusterRootFrame(const QvClusterPieces& pieces) {
    if (pieces.count == 0 || pieces.restMatrices.empty())
        return Matrix4{};
    const Vector3 first = pieces.centroids.empty() ? Vector3{} : scaled(pieces.centroids.front(), pieces.scaleFactor);
    return pieces.restMatrices.front() * Matrix4::translation(-first);
}

// Empties all record lists first, so a strength that is zero, negative or not a number leaves a
// cluster without glue. The lists are filled together and stay parallel. The pieces' hulls must be
// cooked already, because their vertices decide which pieces touch.
void buildGlueRecords(QvEntity cluster, const QvClusterPieces& pieces, QvClusterConstraints& glue) {
    glue.count = 0;
    glue.firstPieces.clear();
    glue.secondPieces.clear();
    glue.frames.clear();
    glue.strengths.clear();
    glue.distanceStrengths.clear();
    glue.broken.clear();
    if (!(glue.glueStrength > 0.0f))
        return;
    const double limit = glue.glueDistance > 0.0f ? double(glue.glueDistance) : 0.0;
    // A cell is at least as wide as the limit, so two points within it lie in the same cell or in
    // adjoining ones. A glue distance of zero leaves a limit of zero, which glues coinciding
    // vertices alone, but the cell still needs a size to divide by.
    const double cell = glue.glueDistance > 0.0f ? std::max(1e-6, double(glue.glueDistance)) : 1e-6;
    std::size_t usable = pieces.hulls.size();
    if (usable > kGluePieceLimit) {
        log().warn("Cluster {} has {} pieces; only the first {} can be glued, the others move freely",
                   fmt::streamed(cluster), usable, kGluePieceLimit);
        // Piece numbers are stored in 16 bits below, so the count has to be capped before any pair
        // is made.
        usable = kGluePieceLimit;
    }
    std::unordered_map<CellKey, std::vector<std::pair<std::uint32_t, Vector3>>, CellHash> grid;
    // An ordered map, so the records come out sorted by piece pair and do not depend on the hash
    // order of the grid.
    std::map<std::pair<std::uint32_t, std::uint32_t>, PairSums> pairs;
    // A cell index must fit in 64 bits with room for its neighbours: a piece with a vertex beyond that, or one that
    // is not a number, has no cell and is not glued.
    const double farthest = 0x1p52 * cell;
    for (std::uint32_t i = 0; i < usable; ++i) {
        const Vector3 centroid = entryOr(pieces.centroids, i);
        // A coordinate that is not a number fails the comparison, so it is caught here before the
        // conversion to an integer, which would be undefined for it.
        const bool placeable =
            std::all_of(pieces.hulls[i].vertices.begin(), pieces.hulls[i].vertices.end(), [&](const Vector3& v) {
                const Vector3 p = scaled(v + centroid, pieces.scaleFactor);
                return std::abs(p[0]) < farthest && std::abs(p[1]) < farthest && std::abs(p[2]) < farthest;
            });
        if (!placeable) {
            log().warn("Cluster {}: piece {} lies beyond the glue grid or is not a number; it is not glued",
                       fmt::streamed(cluster), i);
            continue;
        }
        for (const Vector3& v : pieces.hulls[i].vertices) {
            const Vector3 p = scaled(v + centroid, pieces.scaleFactor);
            // floor rounds down for negative values too, where a plain cast would merge the cells
            // on both sides of zero. With a cell of 0.5, 1.2 falls in cell 2, and cells 1 to 3
            // span 0.5 to 2.0, which covers all within 0.5 of it.
            const CellKey c{std::int64_t(std::floor(p[0] / cell)), std::int64_t(std::floor(p[1] / cell)),
                            std::int64_t(std::floor(p[2] / cell))};
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        const auto found = grid.find({c.x + dx, c.y + dy, c.z + dz});
                        if (found == grid.end())
                            continue;
                        for (const auto& [j, q] : found->second) {
                            if (j == i)
                                continue;
                            const double distance = (p - q).length();
                            if (distance > limit)
                                continue;
                            PairSums& sums = pairs[{std::min(i, j), std::max(i, j)}];
                            sums.midpoints += (p + q) * 0.5;
                            // Directions run from the lower piece number to the higher, so they
                            // add up instead of cancelling. Coinciding vertices have no direction
                            // but still count for the midpoint.
                            if (distance > kEpsilon)
                                sums.directions += (j < i ? p - q : q - p) / distance;
                            ++sums.count;
                        }
                    }
            // Stored after the search, so a pair of vertices is met once, when the later piece
            // looks for the earlier one.
            grid[c].emplace_back(i, p);
        }
    }
    for (const auto& [pair, sums] : pairs) {
        const auto [a, b] = pair;
        const Vector3 cA = scaled(entryOr(pieces.centroids, a), pieces.scaleFactor);
        const Vector3 cB = scaled(entryOr(pieces.centroids, b), pieces.scaleFactor);
        glue.firstPieces.push_back(std::uint16_t(a));
        glue.secondPieces.push_back(std::uint16_t(b));
        glue.frames.push_back(glueFrame(cA, cB, sums.directions, sums.midpoints / double(sums.count)));
        glue.strengths.push_back(glue.glueStrength);
        glue.distanceStrengths.push_back(glue.glueStrength);
        glue.broken.push_back(false);
        ++glue.count;
    }
}

// A piece without positive contact stiffness gets a rigid contact with zero stiffness and damping.
// Otherwise stiffness 100 and ratio 0.5, with solver factors 2 and 3, give a stiffness of 200 and
// a damping of 150. The combine modes are left to the caller.
void updateMaterial(QvEntity cluster, QvEntity solver, const QvClusterPieces& pieces, std::size_t i,
                    Material& material) {
    const auto at = [i](const std::vector<float>& list) { return i < list.size() ? list[i] : 0.0f; };
    material.friction = at(pieces.friction);
    material.restitution = at(pieces.restitution);
    material.compliant = false;
    material.stiffness = 0.0f;
    material.damping = 0.0f;
    const float stiffness = at(pieces.contactStiffness);
    if (!(stiffness > 0.0f))
        return;
    const auto& rigid = QvRegistry.get<QvRigidComponent>(cluster);
    const auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    material.compliant = true;
    material.accelerationSpring = rigid.contactAccelerationSpring;
    material.stiffness = stiffness * ui.contactStiffness;
    material.damping = stiffness * at(pieces.contactDampingRatio) * ui.contactDamping;
}

// The force limit is the weight of both pieces times the strength, divided by the scene scale:
// gravity 981, strength 2, masses 1 and 3 and scale 1 give 7848. The torque limit multiplies that
// by the summed distances from the joint to both centres, so 2 and 3 give 39240. Both pieces must
// have a body, as their slots are read without a check.
BreakLimits breakLimits(QvEntity cluster, QvEntity solver, std::size_t i) {
    const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
    const auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    const auto& state = QvRegistry.get<ClusterState>(cluster);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const std::size_t a = glue.firstPieces[i], b = glue.secondPieces[i];
    const float mA = float(state.world->slots()[state.actors[a]].mass);
    const float mB = float(state.world->slots()[state.actors[b]].mass);
    float g = float(settings.gravity.length());
    // The floor keeps a solver without gravity from getting a force limit of zero, at which glue
    // would break under any load.
    if (!(g > 0.001f))
        g = 0.001f;
    float sc = settings.sceneScale;
    if (!(sc > 0.001f))
        sc = 0.001f;
    const float k = i < glue.strengths.size() ? glue.strengths[i] : 0.0f;
    BreakLimits limits{kUnlimited, kUnlimited};
    if (k > 0.0f)
        limits.force = g * k * (mA + mB) / sc;
    const float distance = i < glue.distanceStrengths.size() ? glue.distanceStrengths[i] : 0.0f;
    // The distance strength is only tested for being positive. At zero, or with no force limit,
    // the torque stays unlimited.
    if (distance > 0.0f && limits.force != kUnlimited) {
        const Vector3 anchor = (clusterRootFrame(pieces) * glue.frames[i]).translation();
        const auto centre = [&](std::size_t p) {
            const Matrix4 rest = p < pieces.restMatrices.size() ? pieces.restMatrices[p] : Matrix4{};
            return (rest * Math::Vector4<double>{entryOr(pieces.boundsCentres, p), 1.0}).xyz();
        };
        const double s = settings.sceneScale;
        // The rest poses are in scene units, so the lever is scaled to physical units to match the
        // masses and the gravity.
        const float lever = float((anchor - centre(a)).length() * s) + float((anchor - centre(b)).length() * s);
        limits.torque = std::max(lever, 0.001f) * limits.force;
    }
    return limits;
}

// Passing false does the reverse: the joint holds again and contacts between its pieces are off.
// The slot must be a real one.
void setJointBroken(PhysicsWorld& world, std::uint32_t slot, bool broken) {
    // Broken glue lets its pieces touch.
    world.setJointContacts(slot, broken);
    world.setJointEnabled(slot, !broken);
}

// Replaces the cluster's joints with one entry per glue record and starts the impulse sums at
// zero. A null mask makes the joints whole; otherwise those set in the mask are created and then
// switched off, so they keep their slot.
void createJoints(QvEntity cluster, QvEntity solver, const std::vector<bool>* mask) {
    auto& state = QvRegistry.get<ClusterState>(cluster);
    auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
    const auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    PhysicsWorld* world = state.world;
    if (world != nullptr)
        for (const std::uint32_t joint : state.joints)
            if (joint != PhysicsWorld::kNoSlot)
                world->releaseJoint(joint);
    state.joints.clear();
    state.linearImpulses.assign(glue.count, 0.0f);
    state.angularImpulses.assign(glue.count, 0.0f);
    if (world == nullptr)
        return;
    const Matrix4 root = clusterRootFrame(pieces);
    const double s = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    for (std::size_t i = 0; i < glue.count; ++i) {
        const bool broken = mask != nullptr && i < mask->size() && (*mask)[i];
        const std::size_t a = glue.firstPieces[i], b = glue.secondPieces[i];
        if (a >= state.actors.size() || b >= state.actors.size() || state.actors[a] == PhysicsWorld::kNoSlot ||
            state.actors[b] == PhysicsWorld::kNoSlot || a >= pieces.restMatrices.size() ||
            b >= pieces.restMatrices.size()) {
            // An empty slot keeps later joints at the index of their glue record, which breakage
            // relies on.
            state.joints.push_back(PhysicsWorld::kNoSlot);
            continue;
        }
        const BodySlot& bodyA = world->slot(state.actors[a]);
        const BodySlot& bodyB = world->slot(state.actors[b]);
        const Matrix4 frame = root * glue.frames[i];
        // Bullet's constraint frames are in each body's centre-of-mass frame.
        const btTransform inA =
            bodyA.actorInCom * toBtPose(pieces.restMatrices[a].inverted() * frame, s * kMetresPerUnit);
        const btTransform inB =
            bodyB.actorInCom * toBtPose(pieces.restMatrices[b].inverted() * frame, s * kMetresPerUnit);
        auto joint = std::make_unique<btFixedConstraint>(*bodyA.body, *bodyB.body, inA, inB);
        const std::uint32_t slot = world->addJoint(std::move(joint), cluster, JointKind::kFixed, false);
        world->joint(slot).constraint->setUserConstraintPtr(nullptr);
        // With other break methods the joint gets no limits here, and updateBreakage decides from
        // the summed impulse.
        if (glue.breakMethod == 0) {
            const BreakLimits limits = breakLimits(cluster, solver, i);
            const auto toWorld = [](float value, double factor) {
                // Scaling the marker would turn it into a finite limit, so it is replaced before
                // the conversion.
                return value == kUnlimited ? std::numeric_limits<float>::infinity() : float(value * factor);
            };
            // Physical units to newtons and newton-metres.
            world->setBreakLimits(slot, toWorld(limits.force, kMetresPerUnit),
                                  toWorld(limits.torque, kMetresPerUnit * kMetresPerUnit), inB.getOrigin());
        }
        if (broken)
            setJointBroken(*world, slot, true);
        state.joints.push_back(slot);
    }
    updateShapeCollisionGroups(cluster, mask != nullptr ? mask : &glue.broken);
}

// Without self-collision all pieces share one group. With it, pieces still connected through
// unbroken joints share a group, and a piece with no such joint gets 0. A null mask means the
// cluster's own broken record.
void updateShapeCollisionGroups(QvEntity cluster, const std::vector<bool>* mask) {
    auto* state = QvRegistry.try_get<ClusterState>(cluster);
    if (state == nullptr || state->world == nullptr)
        return;
    const auto& glue = QvRegistry.get<QvClusterConstraints>(cluster);
    const std::vector<bool>& broken = mask != nullptr ? *mask : glue.broken;
    const std::size_t n = state->actors.size();
    std::vector<std::uint32_t> group(n, 0u);
    const std::uint32_t base = groupBase(cluster);
    if (!glue.selfCollide) {
        std::fill(group.begin(), group.end(), base + 1u);
    } else {
        std::vector<std::vector<std::size_t>> neighbours(n);
        for (std::size_t i = 0; i < glue.count && i < glue.firstPieces.size(); ++i) {
            const std::size_t a = glue.firstPieces[i], b = glue.secondPieces[i];
            if (a >= n || b >= n || (i < broken.size() && broken[i]))
                continue;
            neighbours[a].push_back(b);
            neighbours[b].push_back(a);
        }
        std::vector<bool> visited(n, false);
        std::vector<std::size_t> open;
        std::uint32_t component = 0;
        for (std::size_t start = 0; start < n; ++start) {
            if (visited[start] || neighbours[start].empty())
                continue;
            // Numbers the connected parts apart. With base 196611, the first part gets 196612 and
            // the second (1 ^ 196611) + 1 = 196611.
            const std::uint32_t number = (component++ ^ base) + 1u;
            visited[start] = true;
            open.push_back(start);
            while (!open.empty()) {
                const std::size_t piece = open.back();
                open.pop_back();
                group[piece] = number;
                for (const std::size_t next : neighbours[piece])
                    if (!visited[next]) {
                        // Marked when pushed and not when taken out, so a piece reached over
                        // several joints enters the stack once.
                        visited[next] = true;
                        open.push_back(next);
                    }
            }
        }
    }
    for (std::size_t p = 0; p < n; ++p) {
        if (state->actors[p] == PhysicsWorld::kNoSlot)
            continue;
        const btRigidBody* body = state->world->slot(state->actors[p]).body;
        const FilterData* words = body ? filterDataOf(body) : nullptr;
        // Bodies whose group is unchanged are left alone, so a break updates the filters of the
        // pieces it separates and no others.
        if (words == nullptr || words->word2 == group[p])
            continue;
        state->world->setFilter(state->actors[p], group[p], words->word3, true);
    }
}

void initComponent(QvEntity cluster, QvEntity solver) {
    if (!Scene::valid(cluster) || Scene::isRemoved(cluster) || !Scene::isEnabled(cluster))
        return;
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return;
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    const QvRigidComponent rigid = QvRegistry.get<QvRigidComponent>(cluster);
    auto& state = QvRegistry.get_or_emplace<ClusterState>(cluster);
    // Must come before the new world is stored, because the old slots belong to the world the
    // state still points to.
    releaseState(state);
    state.world = world;
    const std::size_t count = pieces.count;
    pieces.hulls.resize(count);
    pieces.bounds.resize(count);
    pieces.boundsCentres.resize(count);
    pieces.matrices.resize(count);
    QvGeometryDescriptionComponent description;
    description.type = std::int16_t(QvGeometryType::kConvexHull);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const double s = settings.sceneScale;
    const double shapeScale = double(float(pieces.scaleFactor[0] * s));
    // With a thickness of 0.5 and a scene scale of 10, this gives 5 when the scene scale is used
    // and 50 when it is not.
    const double contactOffset = kToleranceLength * rigid.thickness / (rigid.useSceneScaleForThickness ? s : 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        Material material;
        material.frictionCombine = material.restitutionCombine = toCombineMode(rigid.contactCombineMode);
        updateMaterial(cluster, solver, pieces, i, material);
        state.materials.push_back(material);

        QvMeshComponent input = i < pieces.meshes.size() ? pieces.meshes[i] : QvMeshComponent{};
        const QvClusterHullComponent& previous = pieces.hulls[i];
        // An earlier cooking is reused when its vertices, indices and polygon sizes are there and
        // each polygon has a plane. The indices refer to the cooked vertices, so those replace the
        // mesh's own below.
        const bool stored = !previous.vertices.empty() && !storedConvexIndices(input).empty() &&
                            !storedPolygonSizes(input).empty() &&
                            storedPlanes(input).size() == storedPolygonSizes(input).size();
        if (stored)
            input.vertices = previous.vertices;
        const std::shared_ptr<const CookedHull> hull = geometry::createConvexMesh(description, input, !stored);
        if (!hull || i >= pieces.restMatrices.size()) {
            // The empty hull gives the piece no glue, and the empty slot keeps later bodies at
            // their piece number.
            pieces.hulls[i] = {};
            pieces.bounds[i] = i < pieces.meshes.size() ? boxOf(pieces.meshes[i].vertices) : QvBoundingBox{};
            state.actors.push_back(PhysicsWorld::kNoSlot);
            continue;
        }
        QvConvexMeshComponent read = geometry::convexMeshToComponent(*hull, meshPieceIsHard(input));
        pieces.hulls[i] = {std::move(read.vertices),    std::move(read.normals),       std::move(read.lineIndices),
                           std::move(read.indices),     std::move(read.convexIndices), std::move(read.convexPolyVerts),
                           std::move(read.convexPlanes)};
        const QvClusterHullComponent& cooked = pieces.hulls[i];
        pieces.bounds[i] = boxOf(cooked.vertices);
        if (i < pieces.meshes.size()) {
            QvMeshComponent& mesh = pieces.meshes[i];
            // The cooked polygons travel with the piece's mesh, which the next build copies into
            // input.
            mesh.reserved3 = cooked.convexIndices;
            mesh.reserved4.assign(cooked.convexPolyVerts.begin(), cooked.convexPolyVerts.end());
            mesh.reserved5 = cooked.convexPlanes;
        }

        ShapeSpec spec;
        spec.kind = ShapeKind::kHull;
        spec.hull = hull;
        spec.hullScale = shapeScale;
        spec.contactOffset = contactOffset;
        spec.filter.word3 = rigid.collide ? kCollideActive : 0u;
        spec.filter.word2 = rigid.collisionGroup > 0 ? std::uint32_t(rigid.collisionGroup) : 0u;
        spec.queryWord0 = 0x1000u;
        // A missing, tiny or invalid density becomes 0.001, so the body gets a positive mass for
        // any hull with volume.
        const float density = i < pieces.density.size() && pieces.density[i] > 0.001f ? pieces.density[i] : 0.001f;
        const MassProperties mass = hullMass(*hull, shapeScale, double(density));
        // Bullet takes inertia as three moments about the body's own axes, so the full tensor is
        // split into moments and a rotation.
        const PrincipalAxes axes = principalAxes(mass.inertia);

        BodyDesc desc;
        desc.entity = cluster;
        desc.pose = toBtPose(pieces.restMatrices[i], s * kMetresPerUnit);
        desc.parts.push_back(toBodyPart(spec));
        desc.material = material;
        desc.contactOffset = float(contactOffset * kMetresPerUnit);
        desc.mass = mass.mass;
        desc.centerOfMass = mass.centerOfMass;
        desc.inertiaRotation = axes.rotation;
        desc.angularMass = axes.moments;
        desc.kinematic = rigid.kinematic;
        state.actors.push_back(world->addBody(std::move(desc)));
        // Holds the centre of mass, brought back to scene units: 5 at a scale of 10 is stored as
        // 0.5. breakLimits multiplies by the scale again.
        pieces.boundsCentres[i] = s != 0.0 ? mass.centerOfMass / s : Vector3{};
        pieces.matrices[i] = pieces.restMatrices[i];
    }
    // The order matters: the records are found from the hulls cooked above, and the joints need
    // both the records and the bodies.
    buildGlueRecords(cluster, pieces, QvRegistry.get<QvClusterConstraints>(cluster));
    createJoints(cluster, solver, nullptr);
    if (auto* flags = QvRegistry.try_get<QvMeshChangedComponent>(cluster))
        flags->value = false;
    state.kinematic = rigid.kinematic;
}

void initComponents(QvEntity solver, const std::vector<QvEntity>& members) {
    for (const QvEntity member : members)
        if (Scene::valid(member) && Archetypes::isarchetype(member, kCluster))
            initComponent(member, solver);
}

void clearComponent(QvEntity cluster) {
    if (auto* state = QvRegistry.valid(cluster) ? QvRegistry.try_get<ClusterState>(cluster) : nullptr)
        releaseState(*state);
}

// Goes by the world a state points to and not by membership, so clusters that are disabled or have
// left the solver are released too. It has to run while the solver still has its world.
void clearComponents(QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return;
    auto* states = QvRegistry.findStorage<ClusterState>();
    if (states == nullptr)
        return;
    // releaseState empties a state without removing the component, so the indices stay valid
    // during the loop.
    for (std::size_t i = 0; i < states->size(); ++i)
        if (states->valueAt(i).world == world)
            releaseState(states->valueAt(i));
}

} // namespace Quorvel::cluster
