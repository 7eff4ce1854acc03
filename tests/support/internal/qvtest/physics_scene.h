// Solvers, markers and environments made straight from their records, for the physics tests: no templates, no
// property blocks, so members are handed to the backend's rebuild explicitly. Marker rest poses go into frame 0 of
// the solver's animation buffer, where the backend reads them. Needs a started core (the registry and the
// backend's listeners).
#pragma once

#include "archetypes/components/geometry_description.h"

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <unordered_map>
#include <vector>

namespace QvTest {

class BareSolver {
public:
    // Scene scale 1, gravity off until set, contacts recorded; floorHeight in scene units along Y.
    explicit BareSolver(bool floor = false, float floorHeight = 0.0f);

    QvEntity marker(const Quorvel::Math::Matrix4<double>& rest, const QvGeometryDescriptionComponent& shape,
                    const QvRigidComponent& rigid = {});
    // A cooked triangle mesh at the identity, made of the given triangles.
    QvEntity environment(const std::vector<Quorvel::Math::Vector3<double>>& vertices,
                         const std::vector<std::uint32_t>& indices);
    void rebuild();

    QvEntity solver;
    std::vector<QvEntity> members;

private:
    std::unordered_map<QvEntity, Quorvel::Math::Matrix4<double>> rests_;
};

QvGeometryDescriptionComponent boxShape(double x, double y, double z);
QvGeometryDescriptionComponent sphereShape(double radius);

} // namespace QvTest
