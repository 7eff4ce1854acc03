// The viewports of one frame draw the same solvers, and between their submissions nothing that a solver's
// preparation reads changes. So the first viewport to submit a solver refreshes its members' render drawables for
// the frame, and its bodies' colours are kept for every later viewport that reads the same colour rules (a viewport
// drawing the default material reads others). The render driver opens a frame around its viewports; without an open
// frame every submission prepares its own, as it always has.
#pragma once

#include "render/renderer_fn.h"

#include <quorvel/types.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace Quorvel::Render {

// While one is alive, submissions share their solvers' preparation. One made while another is open changes nothing,
// and the frame ends with the outer one. Main thread only.
class SceneFrame {
public:
    SceneFrame();
    ~SceneFrame();
    SceneFrame(const SceneFrame&) = delete;
    SceneFrame& operator=(const SceneFrame&) = delete;

private:
    bool opened_{false};
};

// What the open frame keeps of each solver submitted in it.
struct SharedSolver {
    QvEntity solver{QvNull};
    std::unique_ptr<QvRendererFn::SceneColors> colors;
};
// The solver's record of the open frame, null when no frame is open; `first` says whether it was made now (the
// solver's first submission of the frame).
SharedSolver* sharedSolver(QvEntity solver, std::size_t bodies, bool& first);

} // namespace Quorvel::Render
