// Stage 2 of the solver's frame step: the solver's settings copied from the host's attributes into its components.
// Every read goes through the installed host, which may be written in Python and may evaluate the attribute first,
// so the reads follow one fixed order. Clamps keep counts at least 1, densities, damping and thread counts
// non-negative, and the multipliers and the bounce threshold above their minimums; a value that is not a number
// takes the bound.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/components/change_flags.h"
#include "archetypes/components/drawable.h"
#include "archetypes/components/selectable.h"
#include "archetypes/components/solver.h"
#include "archetypes/components/solver_drawable.h"
#include "archetypes/components/transform_records.h"
#include "foundation/ui_invalidation.h"
#include "io/file_records.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include <algorithm>
#include <cmath>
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

float nonNegative(double value) {
    return static_cast<float>(atLeast(value, 0.0));
}

double centimetres() {
    return QvGlobals->ctx().get<QvLinearUnit>().centimetres;
}

Host::Interface& host() {
    return *Host::getInterface();
}

void readEnabled(QvEntity solver, bool enabled) {
    if (enabled != Scene::isEnabled(solver))
        Scene::setEnabled(solver, enabled);
}

void readRest(QvEntity solver) {
    const Math::Matrix4<double> rest = host().getMatrix(solver, "inputMatrix");
    QvRegistry.patch<QvRestComponent>(solver, [&rest](QvRestComponent& record) { record.matrix = rest; });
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
    ui.linearDriveStiffness = static_cast<float>(h.getScalar(solver, kLinearDriveStiffness));
    ui.linearDriveDamping = static_cast<float>(h.getScalar(solver, kLinearDriveDamping));
    ui.angularDriveStiffness = static_cast<float>(h.getScalar(solver, kAngularDriveStiffness));
    ui.angularDriveDamping = static_cast<float>(h.getScalar(solver, kAngularDriveDamping));
    ui.gravity = h.getLinear3(solver, "gravity");

    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const double cm = centimetres();
    settings.gravity = ui.gravity * cm;
    // Clamped here too, not only by the template: a host or a script may bypass the template's range.
    settings.blend = static_cast<float>(unitInterval(h.getScalar(solver, "blend")));
    settings.substeps = count(h.getInteger(solver, "substeps"));
    settings.airDensity = static_cast<float>(h.getScalar(solver, "airDensity"));
    settings.fluidDensity = nonNegative(h.getScalar(solver, "fluidDensity"));
    settings.fluidViscosity = nonNegative(h.getScalar(solver, "fluidViscosity"));
    settings.wind = h.getLinear3(solver, "wind") * cm;
    settings.fluidSurfaceEnabled = h.getBoolean(solver, kFluidSurfaceEnabled);
    settings.fluidSurfaceHeight = static_cast<float>(h.getLinear(solver, kFluidSurfaceHeight));
    settings.fluidSurfaceDamping = nonNegative(h.getScalar(solver, kFluidSurfaceDamping));
    settings.timeMultiplier = static_cast<float>(atLeast(h.getScalar(solver, "timeMultiplier"), 0.01));
    settings.origin = h.getLinear3(solver, "origin");
    settings.solverRun = h.getBoolean(solver, "solverRun");
    settings.floorEnabled = h.getBoolean(solver, "floorEnabled");
    settings.floorHeight = static_cast<float>(h.getLinear(solver, "floorHeight"));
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
    auto& time = QvRegistry.get<QvTimeComponent>(solver);
    time.previousFrame = 0;
    time.previousTime = static_cast<float>(time.startTime);

    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    settings.skipped = false;
    settings.cacheMethod = h.getEnum(solver, "cache");
    settings.substeps = count(h.getInteger(solver, "substeps"));
    settings.airDensity = static_cast<float>(h.getScalar(solver, "airDensity"));
    settings.spaceMultiplier = static_cast<float>(atLeast(h.getScalar(solver, "spaceMultiplier"), 0.01));
    settings.timeMultiplier = static_cast<float>(atLeast(h.getScalar(solver, "timeMultiplier"), 0.01));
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
    settings.bounceThresholdVelocity =
        static_cast<float>(atLeast(h.getScalar(solver, "bounceThresholdVelocity"), 0.001));
    settings.frameskipMethod = 1;
    settings.timeMethod = h.getEnum(solver, "timeMethod");
    const std::int16_t every = h.getEnum(solver, "simulateEvery");
    settings.simulateEvery = every == 0 ? 1 : static_cast<std::int32_t>(every);
    settings.origin = h.getLinear3(solver, "origin");
    settings.floorEnabled = h.getBoolean(solver, "floorEnabled");
    settings.floorHeight = static_cast<float>(h.getLinear(solver, "floorHeight"));
    settings.floorStiffness = static_cast<float>(h.getScalar(solver, "floorStiffness"));
    settings.floorDamping = static_cast<float>(h.getScalar(solver, "floorDamping"));
    settings.populationParallel = h.getBoolean(solver, "populationParallel");
    if (settings.populationParallel) {
        settings.populationCount = h.getInteger(solver, "populationCount");
        settings.populationElites = h.getInteger(solver, "populationElites");
        settings.populationHorizon = h.getInteger(solver, "populationHorizon");
        settings.populationIterations = h.getInteger(solver, "populationIterations");
        settings.populationOffset = static_cast<float>(h.getScalar(solver, "populationOffset"));
    }
    settings.maxLinearDriveForce = static_cast<float>(h.getScalar(solver, "maxLinearDriveForce"));
    settings.maxAngularDriveForce = static_cast<float>(h.getScalar(solver, "maxAngularDriveForce"));
    settings.reserved0 = true;

    auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    const double previousScale = ui.sceneScale;
    ui.sceneScale = static_cast<float>(h.getScalar(solver, "sceneScale"));
    ui.gravity = h.getLinear3(solver, "gravity");
    ui.linearLimitStiffness = static_cast<float>(h.getScalar(solver, "linearLimitStiffness"));
    ui.linearLimitDamping = static_cast<float>(h.getScalar(solver, "linearLimitDamping"));
    ui.angularLimitStiffness = static_cast<float>(h.getScalar(solver, "angularLimitStiffness"));
    ui.angularLimitDamping = static_cast<float>(h.getScalar(solver, "angularLimitDamping"));
    ui.linearDriveStiffness = static_cast<float>(h.getScalar(solver, "linearDriveStiffness"));
    ui.linearDriveDamping = static_cast<float>(h.getScalar(solver, "linearDriveDamping"));
    ui.angularDriveStiffness = static_cast<float>(h.getScalar(solver, "angularDriveStiffness"));
    ui.angularDriveDamping = static_cast<float>(h.getScalar(solver, "angularDriveDamping"));
    ui.linearConstraintStiffness = static_cast<float>(h.getScalar(solver, "linearConstraintStiffness"));
    ui.linearConstraintDamping = static_cast<float>(h.getScalar(solver, "linearConstraintDamping"));
    ui.angularConstraintStiffness = static_cast<float>(h.getScalar(solver, "angularConstraintStiffness"));
    ui.angularConstraintDamping = static_cast<float>(h.getScalar(solver, "angularConstraintDamping"));
    ui.contactStiffness = static_cast<float>(h.getScalar(solver, "contactStiffness"));
    ui.contactDamping = static_cast<float>(h.getScalar(solver, "contactDamping"));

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
    draw.drawVelocityScale = static_cast<float>(h.getScalar(solver, "drawVelocityScale"));
    draw.drawLimitScale = static_cast<float>(h.getScalar(solver, "drawLimitScale"));
    draw.drawLineWidth = static_cast<float>(h.getScalar(solver, "drawLineWidth"));
    draw.drawMode = h.getEnum(solver, "drawMode");
    draw.drawDepth = static_cast<float>(h.getScalar(solver, "drawDepth"));
    draw.drawFields = h.getBoolean(solver, "drawFields");
    draw.drawFieldIterations = static_cast<std::int32_t>(count(h.getInteger(solver, "drawFieldIterations")));
    draw.drawFieldScale = static_cast<float>(h.getScalar(solver, "drawFieldScale"));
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
