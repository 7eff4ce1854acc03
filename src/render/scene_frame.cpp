#include "render/scene_frame.h"

#include "foundation/registry/globals.h"

namespace Quorvel {

namespace {

struct QvOpenSceneFrame {
    std::vector<Render::SharedSolver> solvers;
};

} // namespace

namespace Render {

SceneFrame::SceneFrame() {
    if (QvGlobals->ctx().find<QvOpenSceneFrame>() != nullptr)
        return;
    QvGlobals->ctx().emplace<QvOpenSceneFrame>();
    opened_ = true;
}

SceneFrame::~SceneFrame() {
    if (opened_)
        QvGlobals->ctx().erase<QvOpenSceneFrame>();
}

SharedSolver* sharedSolver(QvEntity solver, std::size_t bodies, bool& first) {
    first = false;
    auto* frame = QvGlobals->ctx().find<QvOpenSceneFrame>();
    if (frame == nullptr)
        return nullptr;
    for (SharedSolver& shared : frame->solvers)
        if (shared.solver == solver)
            return &shared;
    first = true;
    return &frame->solvers.emplace_back(
        SharedSolver{solver, std::make_unique<QvRendererFn::SceneColors>(solver, bodies)});
}

} // namespace Render

} // namespace Quorvel
