// The render driver: drives a frame window by window and viewport by viewport over the 2D and 3D layers.
//
// A window frame runs the scripts' "update()" and "draw()" inside the GUI frame (their errors are logged by the
// interpreter; what a script leaves open in the GUI is closed by the 2D layer), lays out and submits every visible
// viewport, renders them, then draws and presents the GUI frame. Under on-demand rendering an unchanged single
// viewport is not rendered again; the damage check renders it anyway and warns when its image changed. Any skip
// (a viewport that cannot be rendered, a failed submission or render) ends the frame without the GUI frame and
// gives kFailure, logged once until a window completes. The post-render event of a frame is delivered by the next
// flushDeferred. Main thread only.
#pragma once

#include "records/render_records.h"

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer5D {

// The driver's record in the registry context, made on first use.
QvRenderDriverState& state();

// What the damage check finds between two images of width x height pixels of 4 bytes: the pixels whose red, green
// or blue differ by more than 8 (alpha is ignored), the largest such difference and the box around them (min x and
// y start at the width and height, max at -1). Nothing is found when either image is short of bytes.
struct Damage {
    std::uint64_t count{0};
    int largest{0};
    int minX{0};
    int minY{0};
    int maxX{-1};
    int maxY{-1};
};
Damage damageBetween(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int width,
                     int height);

// Starts the 2D layer, then the 3D layer, on the host's surface handle (null for a device without a surface).
// kFailure, logged, when a layer fails; kFailure without a message when a layer is up already.
QvStatus init(void* hostHandle);
// Stops both layers (a 3D layer whose start failed too), forgets the signatures, removes the test entity and
// clears the current window; kSuccess.
QvStatus destroy();
// Publishes the deferred work of the previous frame; called first by the frame step.
QvStatus flushDeferred();

// Pre-render event, the kRendering state bit, the 3D and 2D frames begun; kFailure, with the bit cleared again,
// when either layer cannot begin.
QvStatus renderBegin();
// Ends both frames and schedules the post-render event; clears kRendering.
QvStatus renderEnd();
// Makes a live window the current and the last one and publishes its size; kFailure for any other handle.
QvStatus beginWindow(QvEntity window);
// Clears the current window; true when the given window was not the current one.
bool endWindow(QvEntity window);
QvStatus renderWindow(QvEntity window);
// Places the test entity "qvTestItem" once per process, then runs both layers' own test renders; kSuccess.
QvStatus renderTest();

void setOnDemand(bool onDemand);
// Either way every stored image is dropped, so the next frame compares nothing.
void setDamageCheck(bool check);
bool isOnDemand();
bool isDamageCheck();

// The null entity outside a window's drawing.
QvEntity currentWindow();
QvEntity lastWindow();

} // namespace Quorvel::Renderer5D
