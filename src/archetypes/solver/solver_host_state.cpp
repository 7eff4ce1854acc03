// Stage 2 of the solver's frame step: the solver's settings copied from the host's attributes into its components.
// Every read goes through the installed host, which may be written in Python and may evaluate the attribute first,
// so the reads follow one fixed order. Clamps keep counts at least 1, densities, damping and thread counts
// non-negative, and the multipliers and the bounce threshold above their minimums; a value that is not a number
// takes the bound. Nothing infinite or beyond single precision reaches a field: such a value keeps what the field
// held, as does a rest matrix that is no pose. The substeps stop at 256, the time multiplier at 100, the scene scale
// and the space multiplier at 1000, the fluid's densities and the contact gains at 10^9, each with one warning per
// solver and attribute.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/finite_values.h"
#include "foundation/ui_invalidation.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/file_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Quorvel {

namespace {

// The names of the current state that outgrow the short-string buffer: the host takes names as std::string, and
// these are read on every frame.
const std::string kLinearDriveStiffness = "linearDriveStiffness";
const std::string kLinearDriveDamping = "linearDriveDamping";
const std::string kAngularDriveStiffness = "angularDriveStiffness";
const std::string kAngularDriveDamping = "angularDriveDamping";
const std::string kFluidSurfaceEnabled = "fluidSurfaceEnabled";
const std::string kFluidSurfaceHeight = "fluidSurfaceHeight";
const std::string kFluidSurfaceDamping = "fluidSurfaceDamping";
const std::string kDrawDestinations = "drawDestinations";
const std::string kFluidSurfaceColor = "fluidSurfaceColor";
const std::string kFluidSurfaceTint = "fluidSurfaceTint";

// Lengths and multipliers beyond these make a world whose sizes or steps single precision cannot hold.
constexpr double kLargestLength = 1.0e12;
constexpr double kLargestGain = 1.0e9;
constexpr double kLargestTimeMultiplier = 100.0;
constexpr double kLargestSceneScale = 1000.0;
constexpr std::int32_t kMostSubsteps = 256;

// x when the value is not greater than x or not a number.
double atLeast(double value, double bound) {
    return value > bound ? value : bound;
}

double unitInterval(double value) {
    return std::min(atLeast(value, 0.0), 1.0);
}

std::uint32_t count(int value) {
    return value <= 0 ? 1u : static_cast<std::uint32_t>(value);
}

// Each substep is a full step of the world: a count beyond the cap is a frame that never ends.
std::uint32_t substeps(QvEntity solver, int value) {
    if (value > kMostSubsteps) {
        FiniteValues::reject(solver, "substeps");
        return kMostSubsteps;
    }
    return count(value);
}

double centimetres() {
    return QvGlobals->ctx().get<QvLinearUnit>().centimetres;
}

Host::Interface& host() {
    return *Host::getInterface();
}

// A Scalar or Linear for a single-precision field: a value that is not finite, or too large for a float, keeps what
// the field holds.
float real(QvEntity solver, const std::string& name, float kept) {
    return FiniteValues::toFloat(solver, name, host().getScalar(solver, name), kept);
}

float linear(QvEntity solver, const std::string& name, float kept) {
    return static_cast<float>(
        FiniteValues::bounded(solver, name, host().getLinear(solver, name), kLargestLength, kept));
}

// A contact gain: the product of the solver's, the body's and the floor's must stay within single precision.
float gain(QvEntity solver, const std::string& name, float kept) {
    return static_cast<float>(FiniteValues::bounded(solver, name, host().getScalar(solver, name), kLargestGain, kept));
}

// At least the bound (which is also what a value that is not a number gives), and at most the largest, with one
// warning per solver when the cap bites.
float within(QvEntity solver, const std::string& name, double least, double largest) {
    const double value = atLeast(host().getScalar(solver, name), least);
    if (value <= largest)
        return static_cast<float>(value);
    FiniteValues::reject(solver, name);
    return static_cast<float>(largest);
}

Math::Vector3<double> linear3(QvEntity solver, const std::string& name, const Math::Vector3<double>& kept) {
    const Math::Vector3<double> value = host().getLinear3(solver, name);
    // Scaled to centimetres and single precision on the way to the bodies, so bounded as a float is.
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::abs(value[axis]) <= kLargestLength)) {
            FiniteValues::reject(solver, name);
            return kept;
        }
    return value;
}

void readEnabled(QvEntity solver, bool enabled) {
    if (enabled != Scene::isEnabled(solver))
        Scene::setEnabled(solver, enabled);
}

void readRest(QvEntity solver) {
    const Math::Matrix4<double> rest = host().getMatrix(solver, "inputMatrix");
    QvRegistry.patch<QvRestComponent>(solver, [solver, &rest](QvRestComponent& record) {
        record.matrix = FiniteValues::pose(solver, "inputMatrix", rest, record.matrix);
    });
}

// The ghosts only when they are drawn, so switching them off keeps their settings; then the fluid surface colour,
// whose alpha is the tint.
void readGhostsAndSurface(QvEntity solver, QvSolverDrawableComponent& draw) {
    const Host::Interface& h = host();
    if (draw.drawGhosts) {
        draw.drawGhostsFuture = h.getInteger(solver, "drawGhostsFuture");
        draw.drawGhostsPast = h.getInteger(solver, "drawGhostsPast");
        draw.drawGhostsIncrement = h.getInteger(solver, "drawGhostsIncrement");
        draw.drawGhostsPastColor = h.getColor(solver, "drawGhostsPastColor");
        draw.drawGhostsFutureColor = h.getColor(solver, "drawGhostsFutureColor");
        draw.drawGhostsDisplayType = h.getEnum(solver, "drawGhostsDisplayType");
    }
    draw.fluidSurfaceColor = h.getColor(solver, kFluidSurfaceColor);
    draw.fluidSurfaceColor.a = static_cast<float>(unitInterval(h.getScalar(solver, kFluidSurfaceTint)));
}

} // namespace

void _readPassiveStartStateFromHost(QvEntity solver) {
    const Host::Interface& h = host();
    const bool exported = h.getBoolean(solver, "export");
    QvRegistry.patch<QvExportComponent>(solver, [exported](QvExportComponent& record) { record.value = exported; });
    readEnabled(solver, h.getBoolean(solver, "enabled"));
    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    settings.cacheMethod = h.getEnum(solver, "cache");
    settings.blend = static_cast<float>(unitInterval(h.getScalar(solver, "blend")));
}

void _readCurrentStateFromHost(QvEntity solver) {
    QvGlobals->ctx().get<QvUiInvalidation>().bump(QvUiChange::State);
    const Host::Interface& h = host();
    const bool enabled = h.getBoolean(solver, "enabled");
    readEnabled(solver, enabled);
    if (!enabled)
        return;

    auto& draw = QvRegistry.get<QvSolverDrawableComponent>(solver);
    draw.drawShapes = h.getBoolean(solver, "drawShapes");
    draw.drawLimits = h.getEnum(solver, "drawLimits");
    draw.drawConstraints = h.getBoolean(solver, "drawConstraints");
    draw.drawDrives = h.getBoolean(solver, "drawDrives");
    draw.drawHierarchy = h.getBoolean(solver, "drawHierarchy");
    draw.drawDestinations = h.getBoolean(solver, kDrawDestinations);
    draw.drawGhosts = h.getBoolean(solver, "drawGhosts");
    readGhostsAndSurface(solver, draw);

    auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    ui.linearDriveStiffness = FiniteValues::readGain(solver, kLinearDriveStiffness, ui.linearDriveStiffness);
    ui.linearDriveDamping = FiniteValues::readGain(solver, kLinearDriveDamping, ui.linearDriveDamping);
    ui.angularDriveStiffness = FiniteValues::readGain(solver, kAngularDriveStiffness, ui.angularDriveStiffness);
    ui.angularDriveDamping = FiniteValues::readGain(solver, kAngularDriveDamping, ui.angularDriveDamping);
    ui.gravity = linear3(solver, "gravity", ui.gravity);

    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const double cm = centimetres();
    settings.gravity = ui.gravity * cm;
    // Clamped here too, not only by the template: a host or a script may bypass the template's range.
    settings.blend = static_cast<float>(unitInterval(h.getScalar(solver, "blend")));
    settings.substeps = substeps(solver, h.getInteger(solver, "substeps"));
    settings.airDensity = real(solver, "airDensity", settings.airDensity);
    settings.fluidDensity = within(solver, "fluidDensity", 0.0, kLargestGain);
    settings.fluidViscosity = within(solver, "fluidViscosity", 0.0, kLargestGain);
    settings.wind = linear3(solver, "wind", settings.wind / cm) * cm;
    settings.fluidSurfaceEnabled = h.getBoolean(solver, kFluidSurfaceEnabled);
    settings.fluidSurfaceHeight = linear(solver, kFluidSurfaceHeight, settings.fluidSurfaceHeight);
    settings.fluidSurfaceDamping = within(solver, kFluidSurfaceDamping, 0.0, kLargestGain);
    settings.timeMultiplier = within(solver, "timeMultiplier", 0.01, kLargestTimeMultiplier);
    settings.origin = linear3(solver, "origin", settings.origin);
    settings.solverRun = h.getBoolean(solver, "solverRun");
    settings.floorEnabled = h.getBoolean(solver, "floorEnabled");
    settings.floorHeight = linear(solver, "floorHeight", settings.floorHeight);
    settings.solverType = h.getEnum(solver, "solverType");

    settings.enabled = Scene::getMode() == kAnimateMode
                           ? h.getBoolean(solver, "solverEnabled")
                           : settings.solverType != static_cast<std::int16_t>(QvSolverType::kNoSimulation);
    readRest(solver);
}

void _readActiveStartStateFromHost(QvEntity solver) {
    const Host::Interface& h = host();
    readRest(solver);

    Scene::touchCurrentIndex(0, solver);
    Scene::setSimulationFrame(0, solver);
    // previousFrame stays as the last computed frame until the start state has compared the shown frame with it.
    auto& time = QvRegistry.get<QvTimeComponent>(solver);
    time.previousTime = static_cast<float>(time.startTime);

    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    settings.skipped = false;
    settings.cacheMethod = h.getEnum(solver, "cache");
    settings.substeps = substeps(solver, h.getInteger(solver, "substeps"));
    settings.airDensity = real(solver, "airDensity", settings.airDensity);
    settings.spaceMultiplier = within(solver, "spaceMultiplier", 0.01, kLargestSceneScale);
    settings.timeMultiplier = within(solver, "timeMultiplier", 0.01, kLargestTimeMultiplier);
    settings.positionIterations = count(h.getInteger(solver, "positionIterations"));
    settings.velocityIterations = count(h.getInteger(solver, "velocityIterations"));
    settings.projectOnBlend = h.getBoolean(solver, "projectOnBlend");
    settings.solverType = h.getEnum(solver, "solverType");
    settings.enableCCD = h.getBoolean(solver, "enableCCD");
    settings.enableGPU = h.getBoolean(solver, "enableGPU");
    settings.enableStabilisation = h.getBoolean(solver, "enableStabilisation");
    settings.enableEnhancedFriction = h.getBoolean(solver, "enableEnhancedFriction");
    settings.forcePerSubstep = h.getBoolean(solver, "forcePerSubstep");
    settings.numThreads = static_cast<std::uint32_t>(std::max(h.getInteger(solver, "numThreads"), 0));
    settings.collisionDetectionType = h.getEnum(solver, "collisionDetectionType");
    settings.bounceThresholdVelocity = within(solver, "bounceThresholdVelocity", 0.001, 3.0e38);
    settings.frameskipMethod = 1;
    settings.timeMethod = h.getEnum(solver, "timeMethod");
    const std::int16_t every = h.getEnum(solver, "simulateEvery");
    settings.simulateEvery = every == 0 ? 1 : static_cast<std::int32_t>(every);
    settings.origin = linear3(solver, "origin", settings.origin);
    settings.floorEnabled = h.getBoolean(solver, "floorEnabled");
    settings.floorHeight = linear(solver, "floorHeight", settings.floorHeight);
    settings.floorStiffness = gain(solver, "floorStiffness", settings.floorStiffness);
    settings.floorDamping = gain(solver, "floorDamping", settings.floorDamping);
    settings.populationParallel = h.getBoolean(solver, "populationParallel");
    if (settings.populationParallel) {
        settings.populationCount = h.getInteger(solver, "populationCount");
        settings.populationElites = h.getInteger(solver, "populationElites");
        settings.populationHorizon = h.getInteger(solver, "populationHorizon");
        settings.populationIterations = h.getInteger(solver, "populationIterations");
        settings.populationOffset = real(solver, "populationOffset", settings.populationOffset);
    }
    settings.maxLinearDriveForce = real(solver, "maxLinearDriveForce", settings.maxLinearDriveForce);
    settings.maxAngularDriveForce = real(solver, "maxAngularDriveForce", settings.maxAngularDriveForce);
    settings.reserved0 = true;

    auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    const double previousScale = ui.sceneScale;
    // The lower bound is taken below; a scale beyond the largest would shrink the bodies below what a float holds.
    const double scale = h.getScalar(solver, "sceneScale");
    if (scale > kLargestSceneScale || std::isnan(scale) || scale == -std::numeric_limits<double>::infinity())
        FiniteValues::reject(solver, "sceneScale");
    if (scale <= kLargestSceneScale && std::isfinite(scale))
        ui.sceneScale = static_cast<float>(scale);
    else if (scale > kLargestSceneScale)
        ui.sceneScale = kLargestSceneScale;
    ui.gravity = linear3(solver, "gravity", ui.gravity);
    ui.linearLimitStiffness = FiniteValues::readGain(solver, "linearLimitStiffness", ui.linearLimitStiffness);
    ui.linearLimitDamping = FiniteValues::readGain(solver, "linearLimitDamping", ui.linearLimitDamping);
    ui.angularLimitStiffness = FiniteValues::readGain(solver, "angularLimitStiffness", ui.angularLimitStiffness);
    ui.angularLimitDamping = FiniteValues::readGain(solver, "angularLimitDamping", ui.angularLimitDamping);
    ui.linearDriveStiffness = FiniteValues::readGain(solver, "linearDriveStiffness", ui.linearDriveStiffness);
    ui.linearDriveDamping = FiniteValues::readGain(solver, "linearDriveDamping", ui.linearDriveDamping);
    ui.angularDriveStiffness = FiniteValues::readGain(solver, "angularDriveStiffness", ui.angularDriveStiffness);
    ui.angularDriveDamping = FiniteValues::readGain(solver, "angularDriveDamping", ui.angularDriveDamping);
    ui.linearConstraintStiffness =
        FiniteValues::readGain(solver, "linearConstraintStiffness", ui.linearConstraintStiffness);
    ui.linearConstraintDamping = FiniteValues::readGain(solver, "linearConstraintDamping", ui.linearConstraintDamping);
    ui.angularConstraintStiffness =
        FiniteValues::readGain(solver, "angularConstraintStiffness", ui.angularConstraintStiffness);
    ui.angularConstraintDamping =
        FiniteValues::readGain(solver, "angularConstraintDamping", ui.angularConstraintDamping);
    ui.contactStiffness = gain(solver, "contactStiffness", ui.contactStiffness);
    ui.contactDamping = gain(solver, "contactDamping", ui.contactDamping);

    const double cm = centimetres();
    if (std::abs(ui.sceneScale - previousScale) > 0.01)
        Common::raise<QvScaleChangedComponent>(solver);
    settings.sceneScale = static_cast<float>(1.0 / (atLeast(ui.sceneScale, 0.001) / cm));
    settings.gravity = ui.gravity * cm;

    auto& draw = QvRegistry.get<QvSolverDrawableComponent>(solver);
    draw.drawShapes = h.getBoolean(solver, "drawShapes");
    draw.drawConstraints = h.getBoolean(solver, "drawConstraints");
    draw.drawDrives = h.getBoolean(solver, "drawDrives");
    draw.drawContacts = h.getBoolean(solver, "drawContacts");
    draw.drawHierarchy = h.getBoolean(solver, "drawHierarchy");
    draw.drawDestinations = h.getBoolean(solver, "drawDestinations");
    draw.drawVelocities = h.getBoolean(solver, "drawVelocities");
    draw.drawTrajectories = h.getBoolean(solver, "drawTrajectories");
    draw.drawGhosts = h.getBoolean(solver, "drawGhosts");
    readGhostsAndSurface(solver, draw);
    draw.drawComs = h.getBoolean(solver, "drawComs");
    draw.drawBuffer = h.getBoolean(solver, "drawBuffer");
    draw.drawVelocityScale = real(solver, "drawVelocityScale", draw.drawVelocityScale);
    draw.drawLimitScale = real(solver, "drawLimitScale", draw.drawLimitScale);
    draw.drawLineWidth = real(solver, "drawLineWidth", draw.drawLineWidth);
    draw.drawMode = h.getEnum(solver, "drawMode");
    draw.drawDepth = real(solver, "drawDepth", draw.drawDepth);
    draw.drawFields = h.getBoolean(solver, "drawFields");
    draw.drawFieldIterations = static_cast<std::int32_t>(count(h.getInteger(solver, "drawFieldIterations")));
    draw.drawFieldScale = real(solver, "drawFieldScale", draw.drawFieldScale);
    draw.drawLimits = h.getEnum(solver, "drawLimits");
    draw.drawPopulations = h.getBoolean(solver, "drawPopulations");
    draw.drawInertia = h.getBoolean(solver, "drawInertia");

    QvRegistry.get<QvDrawableComponent>(solver).displayType = h.getEnum(solver, "displayType");

    QvRegistry.patch<QvFieldsComponent>(solver, [](QvFieldsComponent& fields) { fields = QvFieldsComponent{}; });
    QvRegistry.get<QvFieldsComponent>(solver).forceMode = h.getEnum(solver, "forceMode");

    settings.forceMode = 0;
    settings.reserved4 = 0.0f;
    settings.reserved5 = 0.0f;
    ui.maxMassRatio = 0;
    draw.reserved2 = false;
}

} // namespace Quorvel
