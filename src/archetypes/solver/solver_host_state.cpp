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
#include "archetypes/field_reads.h"
#include "archetypes/finite_values.h"
#include "foundation/ui_invalidation.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/file_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/solver_fields.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include <cmath>
#include <limits>

namespace Quorvel {

namespace {

using Fields::SolverRead;
using Fields::SolverRows::kDrawing;
using Fields::SolverRows::kMultipliers;
using Fields::SolverRows::kSettings;

// x when the value is not greater than x or not a number.
double atLeast(double value, double bound) {
    return value > bound ? value : bound;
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
    QvRegistry.patch<QvRestComponent>(solver, [solver, &rest](QvRestComponent& record) {
        record.matrix = FiniteValues::pose(solver, "inputMatrix", rest, record.matrix);
    });
}

// The lower bound is taken where it is used; a scale beyond the largest would shrink the bodies below what a float
// holds.
void readSceneScale(QvEntity solver, QvSolverUIComponent& ui) {
    const double scale = host().getScalar(solver, "sceneScale");
    if (scale > Fields::kMostSceneScale || std::isnan(scale) || scale == -std::numeric_limits<double>::infinity())
        FiniteValues::reject(solver, "sceneScale");
    if (scale <= Fields::kMostSceneScale && std::isfinite(scale))
        ui.sceneScale = static_cast<float>(scale);
    else if (scale > Fields::kMostSceneScale)
        ui.sceneScale = Fields::kMostSceneScale;
}

} // namespace

void _readPassiveStartStateFromHost(QvEntity solver) {
    const Host::Interface& h = host();
    const bool exported = h.getBoolean(solver, "export");
    QvRegistry.patch<QvExportComponent>(solver, [exported](QvExportComponent& record) { record.value = exported; });
    readEnabled(solver, h.getBoolean(solver, "enabled"));
    FieldReads::readFields<kSettings, SolverRead::kPassive>(h, solver, QvRegistry.get<QvSolverComponent>(solver));
}

void _readCurrentStateFromHost(QvEntity solver) {
    QvGlobals->ctx().get<QvUiInvalidation>().bump(QvUiChange::State);
    const Host::Interface& h = host();
    const bool enabled = h.getBoolean(solver, "enabled");
    readEnabled(solver, enabled);
    if (!enabled)
        return;

    FieldReads::readFields<kDrawing, SolverRead::kCurrent>(h, solver,
                                                           QvRegistry.get<QvSolverDrawableComponent>(solver));
    auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    FieldReads::readFields<kMultipliers, SolverRead::kCurrent>(h, solver, ui);

    auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    settings.gravity = ui.gravity * static_cast<double>(QvGlobals->ctx().get<QvLinearUnit>().centimetres);
    FieldReads::readFields<kSettings, SolverRead::kCurrent>(h, solver, settings);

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
    FieldReads::readFields<kSettings, SolverRead::kActive>(h, solver, settings);

    auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    const double previousScale = ui.sceneScale;
    readSceneScale(solver, ui);
    FieldReads::readFields<kMultipliers, SolverRead::kActive>(h, solver, ui);

    const double cm = QvGlobals->ctx().get<QvLinearUnit>().centimetres;
    if (std::abs(ui.sceneScale - previousScale) > 0.01)
        Common::raise<QvScaleChangedComponent>(solver);
    settings.sceneScale = static_cast<float>(1.0 / (atLeast(ui.sceneScale, 0.001) / cm));
    settings.gravity = ui.gravity * cm;

    auto& draw = QvRegistry.get<QvSolverDrawableComponent>(solver);
    FieldReads::readFields<kDrawing, SolverRead::kActive>(h, solver, draw);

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
