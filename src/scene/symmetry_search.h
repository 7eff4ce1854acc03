// The search for a marker's mirror partner in its hierarchy, with the symmetry settings of the registry context.
// Main thread only.
#pragma once

#include "scene/symmetry.h"

#include <quorvel/export.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// The marker of the same hierarchy whose shape centre lies nearest the mirror image of the marker's, strictly
// within the settings' radius (divided by the current scene's scale); null when none does, when the entity is not a
// marker or the current scene not a solver. kSymmetryAxisLast takes the settings' axis. Records the source, the
// mirrored point, the box of the centres seen and the number of matches in the settings; an invalid axis writes a
// warning-stream line and changes nothing.
QV_EXPORT QvEntity findSymmetrical(QvEntity marker, QvSymmetryAxis axis = kSymmetryAxisLast);

} // namespace Quorvel::Scene
