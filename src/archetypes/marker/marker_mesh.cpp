// The marker's mesh state and output geometry: the shape components from the shape properties, the convex pieces
// of a mesh shape, and the cooked hulls packed into one mesh for the host. Not built yet: both hold their place so
// that the dispatch and the transform state already call them.
#include "archetypes/marker/marker_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

QvStatus QvMarker::computeMeshState(QvEntity) const {
    StandIns::reached("marker mesh", "Quorvel::QvMarker::computeMeshState");
    return kIgnored;
}

QvStatus QvMarker::computeOutputGeometry(QvEntity, QvProperty*) const {
    StandIns::reached("marker mesh", "Quorvel::QvMarker::computeOutputGeometry");
    return kIgnored;
}

} // namespace Quorvel
