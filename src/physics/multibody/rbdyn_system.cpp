// The characters' models posed from a recorded frame: joint parameters from the world matrices, the flat value
// vectors, kinematics, centre of mass, Jacobians, centroidal momentum and dynamics, and the force-field forces of an
// animation frame as body forces.
#include "physics/multibody/rbdyn_system.h"

#include "foundation/logging.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/dynamics.h"
#include "physics/multibody/marker_model.h"
#include "physics/multibody/rbdyn_state.h"
#include "physics/multibody/rotations.h"
#include "records/character.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/packing.h"
#include "samples/sampler.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>
#include <quorvel/com_records.h>

#include <spdlog/logger.h>

#include <memory>

namespace Quorvel::RBDynSystem {

namespace {

// A character without the flag component counts the same as one whose flag is false, so callers
// can pass any member of the solver.
bool initialised(QvEntity character) {
    const auto* flag = QvRegistry.try_get<RbdynIsInitialised>(character);
    return flag != nullptr && flag->value;
}
} // namespace

// Looked up at each use: a channel made again (as a host redirecting the log does) replaces the logger.
spdlog::logger* logger() {
    return Logging::get(QvLoggingName::kPhysicsSystem);
}

void init() {
    Logging::get(QvLoggingName::kPhysicsSystem);
}

void destroy() {}

// Three stages run per character: jointPositions writes config.q from the sampled matrices,
// jointValues flattens it, and multiBodyConfiguration computes everything that depends on the
// pose. The first failure ends the call, so characters already handled keep their new pose and the
// rest keep their old one.
QvStatus update(QvEntity solver, std::int32_t frame) {
    const auto* time = QvRegistry.try_get<QvTimeComponent>(solver);
    const auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (time == nullptr || buffer == nullptr || buffer->empty())
        return kFailure;
    // A negative frame is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned index.
    const QvSimulationSample sample = Sampler::at(*buffer, static_cast<std::uint64_t>(std::max(frame, 0)), 1.0);
    for (const QvEntity character : Scene::findMembers(solver, kCharacter, false)) {
        if (!initialised(character))
            continue;
        // A substep count of zero or less is taken as 1, which keeps the division below defined.
        // With a deltaTime of 0.02 and 4 substeps the model's timeStep becomes 0.005; fields()
        // later divides impulses by this value.
        const std::int32_t substeps = std::max(QvRegistry.get<QvCharacterDescriptionComponent>(character).substeps, 1);
        QvRegistry.get<RbdynComponent>(character).timeStep =
            static_cast<double>(time->deltaTime / static_cast<float>(substeps));
        if (rbdyn::update::jointPositions(character, sample.transforms) != kSuccess ||
            rbdyn::update::jointValues(character) != kSuccess ||
            rbdyn::update::multiBodyConfiguration(character) != kSuccess)
            return kFailure;
    }
    return kSuccess;
}

void fetch(QvEntity solver, std::int32_t frame) {
    auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    if (buffer == nullptr || buffer->empty())
        return;
    // The character's record is inserted or replaced; only the centre-of-mass table of the frame changes, its
    // bodies' states stay the objects the frame step stored.
    const std::uint64_t index = buffer->clamped(static_cast<std::uint64_t>(std::max(frame, 0)));
    QvSimulationSample records;
    // Starting from the frame's present table keeps the entries of characters skipped below, since
    // packing replaces the whole table and not single rows.
    records.coms = buffer->at(index)->coms;
    for (const QvEntity character : Scene::findMembers(solver, kCharacter, false))
        if (initialised(character))
            records.coms.insert_or_assign(character, QvRegistry.get<QvComComponent>(character));
    // The edit goes into a copy, so anything else sharing the old payload keeps reading unchanged
    // data. The state at the same index is handed back as it was.
    auto payload = std::make_shared<QvSimulationPayload>(*buffer->payload(index));
    payload->coms = Packing::pack(records, nullptr)->coms;
    buffer->assign(index, std::move(payload), buffer->state(index));
}

} // namespace Quorvel::RBDynSystem

namespace rbdyn::update {

using namespace Quorvel;
using Multibody::Matrix3;

namespace {

// Without solver settings lengths stay unscaled. The character itself must carry a
// QvSceneComponent, as that lookup has no fallback.
double sceneScaleOf(QvEntity character) {
    const QvEntity solver = QvRegistry.get<QvSceneComponent>(character).entity;
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    return settings != nullptr ? static_cast<double>(settings->sceneScale) : 1.0;
}

} // namespace

QvStatus jointPositions(QvEntity character, const QvSampleTable<QvTransformComponent>& transforms) {
    const double s = sceneScaleOf(character);
    auto& model = QvRegistry.get<RbdynComponent>(character);
    // An empty q means there is no model to pose, and it has to be ruled out before q[0] is
    // written.
    if (model.config.q.empty())
        return kFailure;
    const QvEntity root = QvRegistry.get<QvRootComponent>(character).entity;
    const Math::Matrix4<double> R = Sampler::at(transforms, root).matrix;
    model.rootPose = Multibody::toTransform(R, s);
    const Eigen::Quaterniond q = Multibody::unitQuaternion(Multibody::rotationBlock(R));
    // The root takes seven numbers: the quaternion with w first, then the scaled position. An
    // unrotated root at (10, 0, 0) with a scene scale of 0.1 gives {1, 0, 0, 0, 1, 0, 0}. The
    // quaternion comes from the untransposed rotation block, whereas rootPose.E holds the
    // transpose.
    model.config.q[0] = {q.w(), q.x(), q.y(), q.z(), model.rootPose.r.x(), model.rootPose.r.y(), model.rootPose.r.z()};
    for (const QvEntity marker : Scene::findMembers(character, kMarker, false)) {
        // Markers skipped here or below keep the joint parameters they already had; nothing resets
        // them to the identity.
        if (Scene::getParent(marker) == QvNull || !Scene::isEnabled(marker))
            continue;
        // Joint 0 is passed over further down because the root was written above with seven
        // values. Four values in its place would lose the position that jointValues reads from
        // q[4] to q[6].
        const auto j = model.multiBody.jointIndexByName(utils::getBodyId(marker));
        const auto* joint = QvRegistry.try_get<QvJointComponent>(marker);
        // A marker outside the character's tree has no joint in the model.
        if (!j || *j == 0 || joint == nullptr)
            continue;
        // The two frames are those of the entities the joint names as parent and child, which need
        // not match the marker's parent in the scene hierarchy.
        const Matrix3 Wp = Multibody::rotationBlock(Sampler::at(transforms, joint->parent).matrix);
        const Matrix3 Wc = Multibody::rotationBlock(Sampler::at(transforms, joint->child).matrix);
        const Eigen::Quaterniond r = Multibody::jointRotation(Wp, Wc, *joint);
        model.config.q[static_cast<std::size_t>(*j)] = {r.w(), r.x(), r.y(), r.z()};
    }
    return kSuccess;
}

QvStatus jointValues(QvEntity character) {
    const auto& model = QvRegistry.get<RbdynComponent>(character);
    const std::size_t J = model.config.q.size();
    if (J == 0)
        return kFailure;
    // Each joint after the root adds three entries and the root adds six unless it is left out. A
    // model of 3 joints therefore has 12 entries, or 6 with skipRootDofs.
    const auto n = static_cast<Eigen::Index>(3 * (J - 1) + (model.skipRootDofs ? 0 : 6));
    Multibody::VectorX values = Multibody::VectorX::Zero(n);
    Multibody::VectorX velocities = Multibody::VectorX::Zero(n);
    Multibody::VectorX accelerations = Multibody::VectorX::Zero(n);
    const auto rotation = [](const std::vector<double>& q) {
        return Multibody::rotationVector(Eigen::Quaterniond(q[0], q[1], q[2], q[3]));
    };
    Eigen::Index at = 0;
    if (!model.skipRootDofs) {
        // The root's seven parameters become six entries: a rotation vector in 0 to 2 and the
        // position in 3 to 5. Its alpha and alphaD already have six entries and are copied
        // straight across.
        const std::vector<double>& q = model.config.q[0];
        values.head<3>() = rotation(q);
        values.segment<3>(3) << q[4], q[5], q[6];
        for (Eigen::Index k = 0; k < 6; ++k) {
            velocities[k] = model.config.alpha[0][static_cast<std::size_t>(k)];
            accelerations[k] = model.config.alphaD[0][static_cast<std::size_t>(k)];
        }
        at = 6;
    }
    // Joint i starts at 3 (i - 1), plus 6 when the root is present. Joint 2 thus fills entries 9
    // to 11, or 3 to 5 without the root.
    for (std::size_t i = 1; i < J; ++i, at += 3) {
        values.segment<3>(at) = rotation(model.config.q[i]);
        for (Eigen::Index k = 0; k < 3; ++k) {
            velocities[at + k] = model.config.alpha[i][static_cast<std::size_t>(k)];
            accelerations[at + k] = model.config.alphaD[i][static_cast<std::size_t>(k)];
        }
    }
    // The component is touched only once all three vectors are complete, so a failed call leaves
    // the previous values in place.
    auto& flat = QvRegistry.get<RbdynConfigurationComponent>(character);
    flat.values = std::move(values);
    flat.velocities = std::move(velocities);
    flat.accelerations = std::move(accelerations);
    return kSuccess;
}

// Expects config.q to hold the pose already. It overwrites the character's centre-of-mass,
// momentum and dynamics results and ends by refreshing the record that fetch copies into the
// sample.
QvStatus multiBodyConfiguration(QvEntity character) {
    auto& model = QvRegistry.get<RbdynComponent>(character);
    if (model.config.q.empty()) {
        _QvDebug() << "This is a bug and should not happen\n";
        return kFailure;
    }
    const Multibody::MultiBody& mb = model.multiBody;
    Multibody::MultiBodyConfig& mbc = model.config;
    // Poses come first, then velocities, then accelerations, as each pass builds on what the one
    // before left in mbc.
    Multibody::forwardKinematics(mb, mbc);
    Multibody::forwardVelocity(mb, mbc);
    Multibody::forwardAcceleration(mb, mbc);
    if (jointValues(character) != kSuccess)
        return kFailure;

    auto& com = QvRegistry.get<RbdynComComponent>(character);
    const Multibody::Vector3 centre = Multibody::computeCoM(mb, mbc);
    const Multibody::Vector3 centreVelocity = Multibody::computeCoMVelocity(mb, mbc);
    com.com = Multibody::toQvVector(centre);
    com.comVelocity = Multibody::toQvVector(centreVelocity);
    Multibody::CoMJacobian jacobian;
    jacobian.compute(mb, mbc);
    com.comJacobian = std::move(jacobian.jacobian);
    com.comJacobianDot = std::move(jacobian.jacobianDot);
    Multibody::CentroidalMomentumMatrix centroidal;
    centroidal.compute(mb, mbc, centre, centreVelocity);
    // The product takes every degree of freedom, the root's too, whether or not the flat vectors leave them out.
    com.centroidalMomentum = centroidal.matrix * Multibody::dofVector(mb, mbc.alpha);
    // The matrix may be moved out only now, because the momentum product above still had to read
    // it.
    com.centroidalMomentumMatrix = std::move(centroidal.matrix);
    com.centroidalMomentumMatrixDot = std::move(centroidal.matrixDot);

    Multibody::ForwardDynamics dynamics(mb);
    dynamics.forwardDynamics(mb, mbc);
    auto& results = QvRegistry.get<RbdynDynamicsComponent>(character);
    results.massMatrix = dynamics.H();
    results.biasVector = dynamics.C();

    // Forces gathered by fields() are cleared after the dynamics have run, so they do not carry
    // over into the next computation. Clearing them any earlier would discard them before
    // forwardDynamics was called.
    for (Multibody::Vector6& force : mbc.force)
        force.setZero();
    exportComComponent(character);
    return kSuccess;
}

void exportComComponent(QvEntity character) {
    const auto& model = QvRegistry.get<RbdynComComponent>(character);
    auto& record = QvRegistry.get<QvComComponent>(character);
    record.com = model.com;
    record.comVelocity = model.comVelocity;
    // The six-vector has its angular half in front, so the linear momentum is the tail and the
    // angular momentum the head.
    record.linearMomentum = Multibody::toQvVector(model.centroidalMomentum.tail<3>());
    record.angularMomentum = Multibody::toQvVector(model.centroidalMomentum.head<3>());
}

// Adds to config.force and computes nothing itself, so it belongs before the
// multiBodyConfiguration call that is to see the forces. The centre of mass and time step it uses
// are those left by earlier calls.
void fields(QvEntity solver, const QvAnimationSample& animationSample) {
    const auto* fieldSettings = QvRegistry.try_get<QvFieldsComponent>(solver);
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    if (fieldSettings == nullptr || settings == nullptr)
        return;
    const std::int16_t mode = fieldSettings->forceMode;
    const double s = static_cast<double>(settings->sceneScale);
    for (const auto& [entity, field] : animationSample.fields) {
        if (!field.active)
            continue;
        // The model lives on the marker's character; a marker of no initialised character has none to push.
        const auto* owner = QvRegistry.try_get<QvCharacterComponent>(entity);
        // The owner is tested for validity before its components are queried, and the components
        // before the flag is read, so each step relies on the one before.
        if (owner == nullptr || !QvRegistry.valid(owner->entity) ||
            !QvRegistry.all_of<RbdynComponent, RbdynComComponent, RbdynIsInitialised>(owner->entity) ||
            !QvRegistry.get<RbdynIsInitialised>(owner->entity).value)
            continue;
        auto& model = QvRegistry.get<RbdynComponent>(owner->entity);
        const Multibody::Vector3 centre =
            Multibody::toEigenVector(QvRegistry.get<RbdynComComponent>(owner->entity).com);
        const auto body = model.multiBody.bodyIndexByName(utils::getBodyId(entity));
        if (!body) {
            _QvWarning() << "RBDyn: no body named " << utils::getBodyId(entity) << "\n";
            continue;
        }
        const auto* rigid = QvRegistry.try_get<QvRigidComponent>(entity);
        // A marker without a rigid component has zero mass here, which makes modes 2 and 3 give no
        // force.
        const double m = rigid != nullptr ? static_cast<double>(rigid->mass) : 0.0;
        const double dt = model.timeStep;
        for (const QvFieldForce& pair : field.centroids) {
            if (Math::isZero(pair.force, 1e-6))
                continue;
            const Multibody::Vector3 F = Multibody::toEigenVector(pair.force) * s;
            Multibody::Vector3 applied = Multibody::Vector3::Zero();
            // For a scaled F of 2, a mass of 3 and a dt of 0.01, mode 0 applies 2, mode 1 applies
            // 200, mode 2 applies 600 and mode 3 applies 6.
            switch (mode) {
            case 0:
                applied = F;
                break;
            // Impulses and velocity changes are spread over the step: without one (before the first update)
            // they have no force to give.
            case 1:
                applied = dt > 0.0 ? Multibody::Vector3(F / dt) : Multibody::Vector3::Zero();
                break;
            case 2:
                applied = dt > 0.0 ? Multibody::Vector3(m * F / dt) : Multibody::Vector3::Zero();
                break;
            case 3:
                applied = m * F;
                break;
            // An unknown mode leaves the force at zero, so the addition below changes nothing.
            default:
                break;
            }
            Multibody::Vector3 couple = Multibody::Vector3::Zero();
            if (field.fieldCentroids != 0) {
                const Multibody::Vector3 r =
                    model.config.bodyPosW[static_cast<std::size_t>(*body)].pointFrom(Multibody::Vector3::Zero()) -
                    centre;
                couple = r.cross(applied);
            }
            // Adding rather than assigning lets several force pairs, and repeated calls, build up
            // on one body.
            model.config.force[static_cast<std::size_t>(*body)] += Multibody::spatial(couple, applied);
        }
    }
}

} // namespace rbdyn::update
