// A cluster's input mesh cut into pieces: each island of vertices connected through triangles becomes a piece with
// its own mesh centred in its own frame, its box, centroid, world matrix, colour and material values. Islands of
// fewer than 4 vertices cannot enclose a volume and are skipped with a warning. Both mesh-changed flags are set at
// the end, so the physics backend and the renderer rebuild the cluster. Main thread.
#pragma once

#include "scene/host/host.h"

#include <quorvel/math/matrix.h>
#include <quorvel/mesh.h>
#include <quorvel/types.h>

namespace Quorvel::cluster {

// Reads "inputMesh" and "inputGeometryMatrix", then buildPieces; always 0.
std::uint16_t computeMeshState(QvEntity cluster, Host::Interface* host);
// The pieces of the mesh placed by the geometry matrix and the cluster's scale; material values from the host when
// one is given.
void buildPieces(QvEntity cluster, const QvMesh& mesh, const Math::Matrix4<double>& geometry, Host::Interface* host);
// Friction, contact stiffness and damping ratio scaled by each piece's red, green and blue.
void scaleMaterialValues(QvEntity cluster, Host::Interface* host);

} // namespace Quorvel::cluster
