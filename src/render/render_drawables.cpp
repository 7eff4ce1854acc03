// The per-frame refresh of a solver's members' render drawables, which every scene submitter reads for visibility,
// selection and display type: the member's own drawing state and its solver's, merged once so that the submitters
// need not. The members' drawable-changed flags are consumed here, with an update so that listeners hear it.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/selectable.h"
#include "records/solver_drawable.h"
#include "render/scene_drawing.h"
#include "scene/entity_state.h"
#include "scene/membership.h"

namespace Quorvel {

namespace {

struct SolverDrawing {
    bool changed{false};
    bool selected{false};
    std::int16_t displayType{Render::kDisplayDefault};
    bool limitsOfSelected{false};
};

// Steps shared by markers, pieces and clusters; true when the member has the records they need.
bool refresh(QvEntity member, const SolverDrawing& solver, QvRenderDrawableComponent& render) {
    const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(member);
    auto* changed = QvGlobals->try_get<QvDrawableChangedComponent>(member);
    if (drawable == nullptr || changed == nullptr)
        return false;
    render.changed = solver.changed || changed->value;
    render.selected = solver.selected || drawable->selected;
    render.displayType = drawable->displayType != Render::kDisplayDefault ? drawable->displayType : solver.displayType;
    render.visible = render.displayType != Render::kDisplayOff && drawable->visible;
    if (const auto* mesh = QvGlobals->try_get<QvMeshChangedComponent>(member))
        render.changed = render.changed || mesh->value;
    return true;
}

void lowerChanged(QvEntity member) {
    QvGlobals->replace<QvDrawableChangedComponent>(member, false);
}

} // namespace

void QvRendererFn::consolidateRenderDrawables(QvEntity solver) const {
    if (!QvGlobals->valid(solver))
        return;
    SolverDrawing scene;
    if (const auto* changed = QvGlobals->try_get<QvDrawableChangedComponent>(solver))
        scene.changed = changed->value;
    if (const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(solver)) {
        scene.selected = drawable->selected;
        scene.displayType = drawable->displayType;
    }
    if (const auto* settings = QvGlobals->try_get<QvSolverDrawableComponent>(solver))
        scene.limitsOfSelected = settings->drawLimits == 1;

    for (const QvEntity member : Scene::findMembers(solver, kMarker | kPiece, false)) {
        if (Scene::isRemoved(member) || !Scene::isEnabled(member))
            continue;
        auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(member);
        if (render == nullptr || !refresh(member, scene, *render))
            continue;
        if (QvGlobals->all_of<QvLimitDrawableComponent>(member))
            render->drawLimits = scene.limitsOfSelected;
        if (render->visible && QvGlobals->all_of<QvCulledComponent>(member))
            render->visible = false;
        lowerChanged(member);
    }
    for (const QvEntity cluster : Scene::findMembers(solver, kCluster, false)) {
        if (Scene::isRemoved(cluster) || !Scene::isEnabled(cluster))
            continue;
        auto* render = QvGlobals->try_get<QvRenderDrawableComponent>(cluster);
        if (render != nullptr && refresh(cluster, scene, *render))
            lowerChanged(cluster);
    }
}

} // namespace Quorvel
