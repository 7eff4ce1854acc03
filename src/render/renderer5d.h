// The render driver: drives a frame window by window and viewport by viewport over the 2D and 3D layers.
//
// Final here: the start-up order of the layers and its refusals, the on-demand and damage-check switches, the
// current and last window, and the delivery of queued manipulator requests at the start of the frame step.
// Stand-ins until the render driver's frame work arrives: no frame leaves other deferred work, and renderBegin,
// renderEnd, renderWindow and renderTest report kFailure, as nothing can be rendered; they change no state. Main
// thread only.
#pragma once

#include "records/render_records.h"

#include <quorvel/types.h>

namespace Quorvel::Renderer5D {

// The driver's record in the registry context, made on first use.
QvRenderDriverState& state();

// Starts the 2D layer, then the 3D layer, on the host's surface handle (null for a device without a surface).
// kFailure, logged, when a layer fails; kFailure without a message when a layer is up already.
QvStatus init(void* hostHandle);
// Stops both layers and clears the current window; kSuccess.
QvStatus destroy();
// Publishes the deferred work of the previous frame; called first by the frame step.
QvStatus flushDeferred();

QvStatus renderBegin();
QvStatus renderEnd();
// Makes a live window the current and the last one and publishes its size; kFailure for any other handle.
QvStatus beginWindow(QvEntity window);
// Clears the current window; true when the given window was not the current one.
bool endWindow(QvEntity window);
QvStatus renderWindow(QvEntity window);
QvStatus renderTest();

void setOnDemand(bool onDemand);
void setDamageCheck(bool check);
bool isOnDemand();
bool isDamageCheck();

// The null entity outside a window's drawing.
QvEntity currentWindow();
QvEntity lastWindow();

} // namespace Quorvel::Renderer5D
