// Solvers, markers and environments made straight from their records, for the physics tests: no templates, no
// property blocks, so members are handed to the backend's rebuild explicitly. Marker rest poses go into the
// animation sample that frame 0 of the solver's animation buffer holds, where the backend reads them; rebuild also
// makes them frame 0 of the simulation buffer, the start state the frame step continues from. Needs a started core
// (the registry and the backend's listeners).
#pragma once

#include "records/geometry_description.h"

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <vector>

namespace QvTest {

class BareSolver {
public:
    // Scene scale 1, gravity off until set, contacts recorded; floorHeight in scene units along the up axis.
    explicit BareSolver(bool floor = false, float floorHeight = 0.0f);

    QvEntity marker(const Quorvel::Math::Matrix4<double>& rest, const QvGeometryDescriptionComponent& shape,
                    const QvRigidComponent& rigid = {});
    // A cooked triangle mesh at the identity, made of the given triangles.
    QvEntity environment(const std::vector<Quorvel::Math::Vector3<double>>& vertices,
                         const std::vector<std::uint32_t>& indices);
    void rebuild();

    // The marker's joint to its parent (the world for a null parent), with frames in each body's space and a limit.
    void join(QvEntity child, QvEntity parent, const Quorvel::Math::Matrix4<double>& parentFrame,
              const Quorvel::Math::Matrix4<double>& childFrame, const QvLimitComponent& limit = {});
    // A constraint member of the kind with its joint record between parent and child (frames at the identity) and
    // the records and handles its kind's joint is built from.
    QvEntity constraint(QvArchetype kind, QvEntity parent, QvEntity child);
    // The animation sample stored again at frame 0 of the animation buffer (after a test changed it).
    void storeAnimation();
    // One frame as the solver steps it: simulate, then fetch at the frame.
    void step(int frame);
    // The record of the simulation buffer at the frame.
    Quorvel::QvTransformComponent simulated(QvEntity entity, int frame) const;

    QvEntity solver;
    std::vector<QvEntity> members;
    // What every frame steps with: the rest poses, and the rigid records or fields a test adds.
    QvAnimationSample animation;
};

QvGeometryDescriptionComponent boxShape(double x, double y, double z);
QvGeometryDescriptionComponent sphereShape(double radius);

} // namespace QvTest
