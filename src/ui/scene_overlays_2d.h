// The 2D overlays of a solver over one viewport, drawn with the GUI's draw lists from the solver's sample buffers at
// their current index: the bones of the simulated hierarchy, the pin drives, distance and fixed constraints, the
// field lines and the cache display (submitScene, in that order), and, for a caller with an overlay window open, the
// joint-limit axes, the contacts and the strip of buffered frames. They change nothing.
//
// World points are taken into render space by the solver's rest matrix, culled against the viewport's world view box
// (strictly inside) before they are projected, and sizes are interface pixels (Util2D::px). Each overlay draws
// nothing without a current window; a viewport whose camera cannot be resolved gets no overlay, and a point that
// does not project to finite pixels is left out with what it belongs to. Main thread, inside a GUI frame.
#pragma once

#include "records/packed_buffer.h"

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

namespace Quorvel::Renderer2D {

// Opens the viewport's overlay window "Qv.3DView#<viewport>" and draws the scene sequence into it; kFailure, with
// no window opened, when the solver's animation or simulation buffer holds no frame.
QvStatus submitScene(QvEntity solver, QvEntity viewport);

void Hierarchy(QvEntity solver, const QvSimulationSample& simulation, QvEntity viewport);
void Fields(QvEntity solver, const QvSimulationSample& simulation, QvEntity viewport);
void Hud(QvEntity solver, QvEntity viewport);
void Drives(QvEntity solver, const QvAnimationSample& animation, const QvSimulationSample& simulation,
            QvEntity viewport);
void DistanceConstraints(QvEntity solver, const QvAnimationSample& animation, const QvSimulationSample& simulation,
                         QvEntity viewport);
void FixedConstraints(QvEntity solver, const QvAnimationSample& animation, const QvSimulationSample& simulation,
                      QvEntity viewport);

// The twist (green) and swing (red) axes of each marker's joint whose limits are drawn; none while the solver's
// drawLimits is "Never", only the lead selection's with "Selected".
void Limits(QvEntity solver, const QvOutputSample& output, QvEntity viewport);
// Each body's contact points with their impulses, a list ending at its first point outside the view box.
void Contacts(QvEntity solver, const QvSimulationSample& simulation, QvEntity viewport);
// The frame states of the two buffers as two strips along the bottom of the display.
void Buffer(QvEntity solver, const QvAnimationBufferComponent& animation, const QvSimulationBufferComponent& simulation,
            QvEntity viewport);

} // namespace Quorvel::Renderer2D
