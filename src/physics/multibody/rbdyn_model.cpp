// The characters' models built from their markers: the components a character is made with, the graph of its
// markers, the tree with its degree-of-freedom indices, and the joint limits per degree of freedom.
#include "physics/multibody/rbdyn_system.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/dynamics.h"
#include "physics/multibody/marker_model.h"
#include "physics/multibody/rbdyn_state.h"
#include "physics/multibody/rotations.h"
#include "records/character.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

using namespace Quorvel;

// A solver without settings gets scale 1.0, which leaves lengths unchanged.
double sceneScaleOf(QvEntity solver) {
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    return settings != nullptr ? static_cast<double>(settings->sceneScale) : 1.0;
}

// An entity without a character component belongs to no character, so the result is false.
bool belongsTo(QvEntity entity, QvEntity character) {
    const auto* owner = QvRegistry.try_get<QvCharacterComponent>(entity);
    return owner != nullptr && owner->entity == character;
}

// The children of the entity up to the first one of another character.
std::vector<QvEntity> childrenOf(QvEntity character, QvEntity entity) {
    // Both graph walks below take their children from here, so they cover the same markers and
    // their counts can be compared.
    std::vector<QvEntity> accepted;
    for (const QvEntity child : Scene::getChildren(entity)) {
        if (!belongsTo(child, character)) {
            _QvDebug() << "Ignoring '" << child << "', not associated with " << character << "\n";
            break;
        }
        accepted.push_back(child);
    }
    return accepted;
}

} // namespace

namespace Quorvel::RBDynSystem {

spdlog::logger* logger();

namespace {

// Builds one character's model; kFailure with the message logged.
QvStatus resetCharacter(QvEntity solver, QvEntity character) {
    auto* log = logger();
    const QvEntity root = QvRegistry.get<QvRootComponent>(character).entity;
    // Reported as success so that reset goes on to the next character; this one simply stays
    // uninitialised.
    if (!Archetypes::isarchetype(root, kMarker)) {
        log->warn("Character root should be a marker, not {}", fmt::streamed(root));
        return kSuccess;
    }
    // A single marker has no joint to model, so it is skipped without an error.
    if (Scene::findMembers(character, kMarker, false).size() <= 1)
        return kSuccess;
    if (!belongsTo(root, character)) {
        log->trace("{} ignored, {} was the root of this character but the root QvCharacterComponent was not set to "
                   "this character.",
                   fmt::streamed(character), fmt::streamed(root));
        return kFailure;
    }

    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto* buffer = QvRegistry.try_get<QvSimulationBufferComponent>(solver);
    // One configuration per entry of the solver's simulation buffer, or none without a buffer.
    QvRegistry.get<std::vector<Multibody::MultiBodyConfig>>(character).resize(buffer != nullptr ? buffer->size() : 0);
    // A new graph drops the bodies and links of an earlier reset. The name goes to the free root
    // joint and cannot clash with marker names, which are decimal numbers.
    QvRegistry.get<Multibody::MultiBodyGraph>(character) = Multibody::MultiBodyGraph("Root");

    const double scale = static_cast<double>(settings.sceneScale);
    // Bodies go in before joints because linkMarker needs both ends to be in the graph.
    const std::vector<QvEntity> bodies = rbdyn::update::addBodiesToMultiBodyGraph(character, root, scale);
    if (bodies.empty()) {
        log->trace("No RBDyn bodies were created");
        return kFailure;
    }
    const std::vector<QvEntity> joints = rbdyn::update::addJointsToMultiBodyGraph(character, root, scale);
    if (joints.empty()) {
        log->trace("No RBDyn joints were created");
        return kFailure;
    }
    // A tree has one joint fewer than bodies: five markers need four joints. Equal counts do not
    // rule out a loop, which makeMultiBody detects.
    if (bodies.size() - 1 != joints.size()) {
        log->trace("RBDyn joint-body not matched. Joints({}) != Bodies({})", joints.size(), bodies.size() - 1);
        return kFailure;
    }

    auto& model = QvRegistry.get<RbdynComponent>(character);
    model = RbdynComponent{};
    try {
        model.multiBody =
            QvRegistry.get<Multibody::MultiBodyGraph>(character).makeMultiBody(rbdyn::utils::getBodyId(root));
    } catch (const std::invalid_argument& error) {
        // A graph that is no tree of the character's markers (a loop, a body not reached from the root).
        log->trace("RBDyn multibody not made: {}", error.what());
        return kFailure;
    }
    for (const QvEntity entity : joints) {
        const auto index = model.multiBody.jointIndexByName(rbdyn::utils::getBodyId(entity));
        // Index 0 is the free root joint, which has no marker of its own.
        if (!index || *index == 0)
            continue;
        // Indices are counted after the root's six degrees of freedom: a joint at offset 6 gets 0,
        // 1, 2 and one at 9 gets 3, 4, 5.
        const int d = model.multiBody.jointPosInDof[static_cast<std::size_t>(*index)];
        QvRegistry.replace<QvDofIndicesComponent>(entity, QvDofIndicesComponent{{}, {d - 6, d - 5, d - 4}});
    }
    model.config = Multibody::MultiBodyConfig(model.multiBody);
    const Math::Vector3<double> gravity = settings.gravity * static_cast<double>(settings.spaceMultiplier);
    // The configuration holds gravity negated: (0, -9.81, 0) with a multiplier of 1 becomes (0,
    // 9.81, 0).
    model.config.gravity = -Multibody::toEigenVector(gravity);
    model.rootPose = Multibody::PTransform::identity();
    model.skipRootDofs = false;
    model.enableExternalForces = QvRegistry.get<QvCharacterDescriptionComponent>(character).enableExternalForces;

    // Needs the new tree and skipRootDofs in place. It also zeroes model.config, but the gravity
    // set above survives because zero does not write it.
    if (rbdyn::update::jointLimits(character) != kSuccess) {
        log->trace("Failed to update RBDyn jointLimits");
        return kFailure;
    }
    auto& rbdynModel = QvRegistry.get<RbdynComponent>(character);
    // The offset is six when the free joint's degrees of freedom are left out; the false set above
    // gives 0.
    rbdynModel.rootDofOffset = rbdynModel.skipRootDofs ? 6 : 0;

    QvRegistry.replace<RbdynComComponent>(character);
    // The reference is taken in the zero configuration, posed first: an unposed model has no body poses to sum.
    Multibody::MultiBodyConfig zero(rbdynModel.multiBody);
    zero.gravity = rbdynModel.config.gravity;
    Multibody::forwardKinematics(rbdynModel.multiBody, zero);
    QvRegistry.get<RbdynComComponent>(character).referenceCom =
        Multibody::toQvVector(Multibody::computeCoM(rbdynModel.multiBody, zero));
    // Set last, so an early return leaves the flag false, as reset had put it.
    QvRegistry.get<RbdynIsInitialised>(character).value = true;
    return kSuccess;
}

} // namespace

void postConstructor(QvEntity entity) {
    if (!Archetypes::isarchetype(entity, kCharacter))
        return;
    // reset and jointLimits fetch or replace these records without creating them, so they must
    // exist before the first reset.
    QvRegistry.emplace<RbdynComponent>(entity);
    QvRegistry.emplace<RbdynDynamicsComponent>(entity);
    QvRegistry.emplace<RbdynComComponent>(entity);
    QvRegistry.emplace<RbdynConfigurationComponent>(entity);
    QvRegistry.emplace<RbdynIsInitialised>(entity);
    QvRegistry.emplace<Multibody::MultiBodyGraph>(entity);
    QvRegistry.emplace<std::vector<Multibody::MultiBodyConfig>>(entity);
}

QvStatus reset(QvEntity solver) {
    if (!QvRegistry.all_of<QvSolverComponent>(solver))
        return kFailure;
    for (const QvEntity character : Scene::findMembers(solver, kCharacter, false)) {
        auto* initialised = QvRegistry.try_get<RbdynIsInitialised>(character);
        if (initialised == nullptr)
            continue;
        // Cleared before the checks below, so a removed or disabled character does not keep
        // counting as initialised.
        initialised->value = false;
        if (Scene::isRemoved(character) || !Scene::isEnabled(character))
            continue;
        // The first failure ends the loop; characters after it are not touched and keep their
        // previous model and flag.
        if (resetCharacter(solver, character) != kSuccess)
            return kFailure;
    }
    return kSuccess;
}

} // namespace Quorvel::RBDynSystem

namespace rbdyn::update {

using namespace Quorvel;

std::vector<QvEntity> addBodiesToMultiBodyGraph(QvEntity character, QvEntity entity, double scale) {
    // The entity comes first and its subtrees follow in child order, so the root heads the list.
    std::vector<QvEntity> added{entity};
    QvRegistry.get<Multibody::MultiBodyGraph>(character).addBody(Multibody::markerBody(entity, scale));
    for (const QvEntity child : childrenOf(character, entity)) {
        const std::vector<QvEntity> below = addBodiesToMultiBodyGraph(character, child, scale);
        added.insert(added.end(), below.begin(), below.end());
    }
    return added;
}

std::vector<QvEntity> addJointsToMultiBodyGraph(QvEntity character, QvEntity entity, double scale) {
    std::vector<QvEntity> added;
    // A marker with no joint, or whose joint parent is not an enabled marker, adds no link, but
    // its children are still visited. A root without a joint passes this way.
    if (const auto* joint = QvRegistry.try_get<QvJointComponent>(entity);
        joint != nullptr && Archetypes::isarchetype(joint->parent, kMarker) && !Scene::isRemoved(joint->parent) &&
        Scene::isEnabled(joint->parent)) {
        added.push_back(entity);
        try {
            // The link follows the joint's own parent, which need not be the hierarchy parent that
            // led the walk here.
            Multibody::linkMarker(QvRegistry.get<Multibody::MultiBodyGraph>(character), joint->parent, entity, *joint,
                                  scale);
        } catch (const std::out_of_range&) {
            _QvDebug() << "rbdyn::update::addJointsToMultiBodyGraph() one body did not exist, " << joint->parent
                       << " or " << entity << "\n";
            // Leaves out this marker and everything below it, so the list comes up short for the
            // count check in resetCharacter.
            return {};
        }
    }
    for (const QvEntity child : childrenOf(character, entity)) {
        const std::vector<QvEntity> below = addJointsToMultiBodyGraph(character, child, scale);
        added.insert(added.end(), below.begin(), below.end());
    }
    return added;
}

QvStatus jointLimits(QvEntity character) {
    const QvEntity solver = QvRegistry.get<QvSceneComponent>(character).entity;
    const double s = sceneScaleOf(solver);
    auto& model = QvRegistry.get<RbdynComponent>(character);
    // Starts from empty limits, so nothing from an earlier tree remains if a check below fails.
    auto& limits = QvRegistry.replace<RbdynConfigurationComponent>(character);

    const int N = model.multiBody.nrDof;
    // The free root's six degrees of freedom get no limits, whether or not skipRootDofs is set.
    const int n = N - 6;
    if (model.skipRootDofs ? n < 1 : N < 1)
        return kFailure;
    // Each degree of freedom takes a lower and an upper entry: a root with three spherical joints
    // has N = 15, n = 9 and 18 entries.
    const auto entries = static_cast<Eigen::Index>(2 * std::max(n, 0));
    limits.positionLimits = Multibody::VectorX::Zero(entries);
    limits.velocityLimits = Multibody::VectorX::Zero(entries);
    limits.accelerationLimits = Multibody::VectorX::Zero(entries);
    limits.torqueLimits = Multibody::VectorX::Zero(entries);
    model.config.zero(model.multiBody);

    for (const QvEntity marker : Scene::findMembers(character, kMarker, false)) {
        // A marker without a parent in the hierarchy is passed over, as it has no joint to limit.
        if (Scene::getParent(marker) == QvNull)
            continue;
        const auto j = model.multiBody.jointIndexByName(utils::getBodyId(marker));
        // Any other marker must have a joint in the tree; index 0 would be the free root, and 6 *
        // (j - 1) below would turn negative.
        if (!j || *j == 0) {
            _QvDebug() << "No joint for " << marker << ", this is a bug\n";
            return kFailure;
        }
        const auto* drive = QvRegistry.try_get<QvDriveComponent>(marker);
        // A missing drive or a negative limit gives the largest float, which is finite; a limit of
        // 0 is kept and allows no torque.
        const double torque = drive != nullptr && drive->angularForceLimit >= 0.0f
                                  ? static_cast<double>(drive->angularForceLimit)
                                  : static_cast<double>(std::numeric_limits<float>::max());
        // At scene scale 1 this is 10. With a time step of 0.01 the acceleration bound is 2 * 10 /
        // 0.01 = 2000, enough to swing from one velocity bound to the other in a single step.
        const double velocity = 10.0 * s;
        // A time step of zero (before the first update) leaves the acceleration unlimited.
        const double acceleration =
            model.timeStep > 0.0 ? 2.0 * velocity / model.timeStep : std::numeric_limits<double>::infinity();
        const QvLimitComponent limit =
            QvRegistry.all_of<QvLimitComponent>(marker) ? QvRegistry.get<QvLimitComponent>(marker) : QvLimitComponent{};
        const float angles[3] = {limit.twist, limit.swing1, limit.swing2};
        for (int k = 0; k < 3; ++k) {
            const double A = static_cast<double>(angles[k]);
            // A negative angle closes the range and zero opens it fully: -1 gives 0, 0 gives pi
            // either way, and 0.5 gives -0.5 to 0.5.
            const double position = A < 0.0 ? 0.0 : (A == 0.0 ? std::numbers::pi : A);
            // Joints below the root have three degrees of freedom each, so six entries per joint,
            // and joint 1 starts at 0. For j = 2 and k = 1 the pair is at 8 and 9.
            const auto lower = static_cast<Eigen::Index>(6 * (*j - 1) + 2 * k);
            // Stops before a pair that would run past the end of the vectors.
            if (lower + 1 >= entries)
                return kFailure;
            // Every bound is symmetric about zero, with the lower value in the even entry and the
            // upper in the odd one after it.
            limits.positionLimits.segment<2>(lower) << -position, position;
            limits.velocityLimits.segment<2>(lower) << -velocity, velocity;
            limits.accelerationLimits.segment<2>(lower) << -acceleration, acceleration;
            limits.torqueLimits.segment<2>(lower) << -torque, torque;
        }
    }
    return kSuccess;
}

} // namespace rbdyn::update
