// The solver's centre-of-mass system: hierarchies of markers modelled as multibody trees, posed from each recorded
// frame's world matrices; the momenta come from the frame's velocities body by body.
#include "physics/multibody/com_system_state.h"

#include "foundation/registry/globals.h"
#include "physics/multibody/dynamics.h"
#include "physics/multibody/marker_model.h"
#include "physics/multibody/rotations.h"
#include "records/joint.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "records/solver_frame_state.h"
#include "samples/packing.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/properties/property_block.h"

#include <quorvel/body_records.h>

#include <memory>
#include <stdexcept>

namespace Quorvel {

namespace {

using Multibody::Matrix3;
using Multibody::Vector3;

// 1e-9 as a single-precision constant, as the thresholds have always compared.
constexpr double kEpsilon = static_cast<double>(1e-9f);

// Enabled as the scene graph reads a parent: by the host's "enabled", so that where a walk stops is where a marker
// below reads as having no parent.
bool hostEnabled(QvEntity entity) {
    Host::Interface* host = Host::getInterface();
    return host == nullptr || !Properties::hasProperty(entity, "enabled") || host->getBoolean(entity, "enabled");
}

// The children that belong to the hierarchy: enabled markers. A disabled one cuts its subtree, whose enabled
// markers root hierarchies of their own; anything that is no marker carries no body.
std::vector<QvEntity> modelledChildren(QvEntity entity) {
    std::vector<QvEntity> children;
    for (const QvEntity child : Scene::getChildren(entity))
        if (Archetypes::isarchetype(child, kMarker) && Scene::valid(child) && hostEnabled(child))
            children.push_back(child);
    return children;
}

// The walks below go depth first, children in their order, with a stack of their own: a chain of markers is as deep
// as it is long, deeper than the call stack goes.
void pushChildren(std::vector<QvEntity>& stack, QvEntity entity) {
    const std::vector<QvEntity> children = modelledChildren(entity);
    stack.insert(stack.end(), children.rbegin(), children.rend());
}

void addBodies(Multibody::MultiBodyGraph& graph, QvEntity root, double scale, std::vector<QvEntity>& bodies) {
    std::vector<QvEntity> stack{root};
    while (!stack.empty()) {
        const QvEntity entity = stack.back();
        stack.pop_back();
        graph.addBody(Multibody::markerBody(entity, scale));
        bodies.push_back(entity);
        pushChildren(stack, entity);
    }
}

bool addJoints(Multibody::MultiBodyGraph& graph, QvEntity root, double scale, std::vector<QvEntity>& joints) {
    std::vector<QvEntity> stack;
    pushChildren(stack, root);
    while (!stack.empty()) {
        const QvEntity child = stack.back();
        stack.pop_back();
        const QvEntity parent = Scene::getParent(child);
        if (!Scene::valid(parent))
            return false;
        const auto* joint = QvRegistry.try_get<QvJointComponent>(child);
        try {
            Multibody::linkMarker(graph, parent, child, joint != nullptr ? *joint : QvJointComponent{}, scale);
        } catch (const std::out_of_range&) {
            return false;
        }
        joints.push_back(child);
        pushChildren(stack, child);
    }
    return true;
}

const QvTransformComponent kIdentityRecord{};

const QvTransformComponent& recordOf(const QvSampleTable<QvTransformComponent>& transforms, QvEntity entity) {
    const auto found = transforms.find(entity);
    return found != transforms.end() ? found->second : kIdentityRecord;
}

void updateHierarchy(QvComHierarchy& h, QvEntity root, const QvSampleTable<QvTransformComponent>& transforms,
                     double s) {
    const Math::Matrix4<double>& rootMatrix = recordOf(transforms, root).matrix;
    const Eigen::Quaterniond rootRotation = Multibody::unitQuaternion(Multibody::rotationBlock(rootMatrix));
    const Math::Vector3<double> t = rootMatrix.translation() * s;
    h.config.q[0] = {rootRotation.w(), rootRotation.x(), rootRotation.y(), rootRotation.z(), t[0], t[1], t[2]};
    for (const QvComLink& link : h.links) {
        const auto* joint = QvRegistry.try_get<QvJointComponent>(link.child);
        const Eigen::Quaterniond q =
            Multibody::jointRotation(Multibody::rotationBlock(recordOf(transforms, link.parent).matrix),
                                     Multibody::rotationBlock(recordOf(transforms, link.child).matrix),
                                     joint != nullptr ? *joint : QvJointComponent{});
        h.config.q[static_cast<std::size_t>(link.jointIndex)] = {q.w(), q.x(), q.y(), q.z()};
    }
    Multibody::forwardKinematics(h.multiBody, h.config);

    const double M = h.result.mass;
    h.result = QvComComponent{};
    h.result.mass = M;
    const Vector3 com = Multibody::computeCoM(h.multiBody, h.config);

    // Per body present in the frame: its mass, world inertia, centre of mass relative to the whole's, momentum.
    struct Present {
        double mass;
        Matrix3 inertia;
        Vector3 offset;
    };
    std::vector<Present> present;
    present.reserve(h.bodies.size());
    Vector3 linearMomentum = Vector3::Zero(), L = Vector3::Zero();
    for (const QvEntity body : h.bodies) {
        const auto found = transforms.find(body);
        const auto* rigid = QvRegistry.try_get<QvRigidComponent>(body);
        if (found == transforms.end() || rigid == nullptr)
            continue;
        const QvTransformComponent& record = found->second;
        const double mb = static_cast<double>(rigid->mass);
        const Vector3 pb = mb * Multibody::toEigenVector(record.linearVelocity);
        linearMomentum += pb;
        const Vector3 cb = Multibody::toEigenVector(record.matrix.transformPoint(rigid->centerOfMass)) * s;
        const Matrix3 Rb = Multibody::rotationBlock(record.matrix);
        const Matrix3 Rq = Multibody::toEigenQuaternion(rigid->inertiaRotation).normalized().toRotationMatrix();
        const Matrix3 Iw =
            Rb * Rq * Multibody::toEigenVector(rigid->angularMass).asDiagonal() * Rq.transpose() * Rb.transpose();
        L += (cb - com).cross(pb) + Iw * Multibody::toEigenVector(record.angularVelocity);
        present.push_back({mb, Iw, cb - com});
    }
    h.result.com = Multibody::toQvVector(com);
    h.result.linearMomentum = Multibody::toQvVector(linearMomentum);
    if (M > kEpsilon)
        h.result.comVelocity = Multibody::toQvVector(linearMomentum / M);
    h.result.angularMomentum = Multibody::toQvVector(L);
    const double magnitude = L.norm();
    if (magnitude > kEpsilon) {
        const Vector3 n = L / magnitude;
        double I = 0.0;
        for (const Present& body : present) {
            const Vector3 perpendicular = body.offset - body.offset.dot(n) * n;
            I += n.dot(body.inertia * n) + body.mass * perpendicular.squaredNorm();
        }
        if (I > kEpsilon)
            h.result.angularSpeed = magnitude / I;
    }
}

} // namespace

QvStatus QvComSystem::reset() {
    const std::vector<QvEntity> members = Scene::findMembers(solver, kMarker, true);
    hierarchies.clear();
    needsReset = false;
    if (members.empty())
        return kSuccess;
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    const double s = settings != nullptr ? static_cast<double>(settings->sceneScale) : 1.0;
    for (const QvEntity m : members) {
        if (Scene::getParent(m) != QvNull || modelledChildren(m).empty())
            continue;
        Multibody::MultiBodyGraph graph("Root");
        std::vector<QvEntity> bodies, joints;
        addBodies(graph, m, s, bodies);
        if (!addJoints(graph, m, s, joints) || bodies.size() != joints.size() + 1)
            return kFailure;
        QvComHierarchy& h = hierarchies[m];
        h = QvComHierarchy{};
        try {
            h.multiBody = graph.makeMultiBody(rbdyn::utils::getBodyId(m));
        } catch (const std::invalid_argument&) {
            hierarchies.erase(m);
            return kFailure;
        }
        h.config = Multibody::MultiBodyConfig(h.multiBody);
        h.bodies = std::move(bodies);
        for (const QvEntity c : joints) {
            const QvEntity p = Scene::getParent(c);
            const auto index = h.multiBody.jointIndexByName(rbdyn::utils::getBodyId(c));
            if (!Scene::valid(p) || !index)
                return kFailure;
            h.links.push_back({p, c, *index});
        }
        double mass = 0.0;
        for (const QvEntity body : h.bodies)
            if (const auto* rigid = QvRegistry.try_get<QvRigidComponent>(body))
                mass += static_cast<double>(rigid->mass);
        h.result.mass = mass;
    }
    return kSuccess;
}

QvStatus QvComSystem::update(std::int32_t frame) {
    if (needsReset)
        if (const QvStatus status = reset(); status != kSuccess)
            return status;
    const auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (buffer == nullptr || buffer->empty())
        return kSuccess;
    const std::uint64_t index = buffer->clamped(static_cast<std::uint64_t>(std::max(frame, 0)));
    // The frame the read-back has just stored is its sample: read there rather than unpacked again.
    QvSimulationBufferComponent::SampleRef unpacked;
    const QvSampleTable<QvTransformComponent>* transforms = nullptr;
    if (const auto* fetched = QvRegistry.try_get<QvSimulationFetchState>(solver);
        fetched != nullptr && fetched->stored && fetched->stored == buffer->payload(index)) {
        transforms = &fetched->sample.transforms;
    } else {
        unpacked = buffer->at(index);
        transforms = &unpacked->transforms;
    }
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    const double s = settings != nullptr ? static_cast<double>(settings->sceneScale) : 1.0;
    for (auto& [root, h] : hierarchies)
        if (h.result.mass > 0.0)
            updateHierarchy(h, root, *transforms, s);
    return kSuccess;
}

QvStatus QvComSystem::fetch(std::int32_t frame) {
    auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (buffer == nullptr || buffer->empty())
        return kSuccess;
    // Only the frame's centre-of-mass table is replaced; its other tables stay the very objects the frame step
    // stored. Repacking the whole frame would store the bodies' states anew, and a frame the next step continues
    // from must stay bit for bit what the step recorded.
    QvSimulationSample records;
    for (const auto& [root, h] : hierarchies)
        records.coms.emplace(root, h.result);
    const std::uint64_t index = buffer->clamped(static_cast<std::uint64_t>(std::max(frame, 0)));
    auto payload = std::make_shared<QvSimulationPayload>(*buffer->payload(index));
    payload->coms = Packing::pack(records, nullptr)->coms;
    buffer->assign(index, std::move(payload), buffer->state(index));
    return kSuccess;
}

} // namespace Quorvel
