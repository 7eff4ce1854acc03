// The GUI library keeps a table of circle segment counts by whole radius whose first entry, for radius 0, is 0 and
// divides: an arc whose radius is above 0 by less than a millionth (a circle, a rounded corner, a path arc) rounds
// up to that entry and ends the process. Once installed on a context, a hook that runs after every frame start,
// where the library refills the table, gives the entry the count of radius 1, so such an arc is drawn as the
// smallest circle.
#pragma once

struct ImGuiContext;

namespace Quorvel::CircleSegments {

// Mends the table now and after every frame start of the context. Main thread only.
void install(ImGuiContext* context);

} // namespace Quorvel::CircleSegments
