/*
 * Keeps a list of solver records in the registry context and lends them out while a frame is open.
 * The outermost SceneFrame opens the list and its destructor empties the used records, while
 * nested ones leave it alone. In between, sharedSolver finds a solver's record or takes the next
 * one.
 */
#include "render/scene_frame.h"

#include "foundation/registry/globals.h"

namespace Quorvel {

namespace {

// Made by the first frame and kept, so that the rows' storage serves every later frame. Only the first `used`
// records belong to the open frame.
struct QvSceneFrames {
    bool open{false};
    std::size_t used{0};
    std::vector<Render::SharedSolver> solvers;
};

} // namespace

namespace Render {

void SharedRow::clear() {
    kept = false;
    itemRuns.clear();
    items.clear();
    lines.clear();
    points.clear();
    widths.clear();
}

SceneFrame::SceneFrame() {
    auto& frames = QvGlobals->ctx().emplace<QvSceneFrames>();
    if (frames.open)
        return;
    frames.open = true;
    frames.used = 0;
    opened_ = true;
}

SceneFrame::~SceneFrame() {
    if (!opened_)
        return;
    auto* frames = QvGlobals->ctx().find<QvSceneFrames>();
    if (frames == nullptr)
        return;
    // Colours are dropped because they hold for this frame only; the rows are cleared in place.
    for (std::size_t i = 0; i < frames->used; ++i) {
        SharedSolver& shared = frames->solvers[i];
        shared.solver = QvNull;
        shared.colors.reset();
        for (SharedRow& row : shared.rows)
            row.clear();
    }
    frames->open = false;
    frames->used = 0;
}

SharedSolver* sharedSolver(QvEntity solver, std::size_t bodies, bool& first) {
    first = false;
    auto* frames = QvGlobals->ctx().find<QvSceneFrames>();
    if (frames == nullptr || !frames->open)
        return nullptr;
    // A repeated solver gets its existing record, and `bodies` is then ignored: it sizes the
    // colour table only when the record is made.
    for (std::size_t i = 0; i < frames->used; ++i)
        if (frames->solvers[i].solver == solver)
            return &frames->solvers[i];
    first = true;
    if (frames->used == frames->solvers.size())
        frames->solvers.emplace_back();
    SharedSolver& made = frames->solvers[frames->used++];
    made.solver = solver;
    made.colors = std::make_unique<QvRendererFn::SceneColors>(solver, bodies);
    return &made;
}

} // namespace Render

} // namespace Quorvel
