// The viewports of one frame draw the same solvers, and between their submissions nothing that a solver's
// preparation reads changes. So the first viewport to submit a solver refreshes its members' render drawables for
// the frame, and its bodies' colours are kept for every later viewport that reads the same colour rules (a viewport
// drawing the default material reads others). The render driver opens a frame around its viewports; without an open
// frame every submission prepares its own, as it always has. Rows whose items depend on nothing of the viewport but
// those rules are drawn once a frame, and later viewports copy them.
#pragma once

#include "render/renderer_fn.h"

#include <quorvel/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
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

// What a row drew in the first viewport of the frame to draw it, list by list: items under their keys, and lines
// with their points and widths laid end to end. The storage is kept from frame to frame.
struct SharedRow {
    // The items from the previous run's end to this one's.
    struct ItemRun {
        QvRenderTechnique technique;
        QvRenderLayer layer;
        std::size_t end;
    };
    // A line's points and widths from the previous line's ends to its own.
    struct LineEntry {
        QvRenderLayer layer;
        QvColor color;
        std::int32_t thickness;
        std::size_t pointsEnd;
        std::size_t widthsEnd;
    };
    bool kept{false};
    std::vector<ItemRun> itemRuns;
    std::vector<RenderItem> items;
    std::vector<LineEntry> lines;
    std::vector<Math::Vector3f> points;
    std::vector<float> widths;

    void clear();
};

// The rows of submitScene whose items depend on nothing of the viewport but its colour rules.
enum SharedRowIndex : std::size_t {
    kInertiaRow,
    kWireframeRow,
    kAnimationOutlineRow,
    kPinRow,
    kTrajectoryRow,
    kComTrailRow,
    kLimitRow,
    kSharedRowCount,
};

// What the open frame keeps of each solver submitted in it.
struct SharedSolver {
    QvEntity solver{QvNull};
    std::unique_ptr<QvRendererFn::SceneColors> colors;
    std::array<SharedRow, kSharedRowCount> rows;
};
// The solver's record of the open frame, null when no frame is open; `first` says whether it was made now (the
// solver's first submission of the frame). Records stay where they are until the frame ends.
SharedSolver* sharedSolver(QvEntity solver, std::size_t bodies, bool& first);

} // namespace Quorvel::Render
