// Whether a render item or a polyline holds finite numbers only: the draw lists take nothing else, so that no
// infinity or not-a-number from a blown-up simulation or a script reaches the vertex stage, the culling or the
// sorting of a frame.
#pragma once

#include "records/draw_list_records.h"

namespace Quorvel::Render {

// Every matrix, the colour, the thickness, the depth offset and the bounds.
bool isFinite(const RenderItem& item);
// The same but for the previous transform, for an item that keeps the defaults' one, which is finite: only moving
// bodies have another, and the check of its sixteen values was a third of every other item's.
bool isFiniteStill(const RenderItem& item);
// Every point, the colour and every width.
bool isFinite(const Line& line);

} // namespace Quorvel::Render
