// What the scene submitters share: the display types of drawables, the display type an entity is drawn with for a
// solver, the selected flag of a drawable, a solver's rest matrix and current output sample, the normal matrix of
// an item, the size factor of overlays that keep their size whatever the scene scale, the live release in which
// outlines stand in for the bodies, which bodies may be ghosts, and the one warning of the submitters that take a
// single entity. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <memory>

namespace Quorvel::Render {

// The values of a drawable's displayType; kDisplayDefault takes the solver's.
enum DisplayType : std::int16_t {
    kDisplayOff = -1,
    kDisplayDefault = 0,
    kDisplayWire = 1,
    kDisplayConstant = 2,
    kDisplayShaded = 3,
    kDisplayMass = 4,
    kDisplayFriction = 5,
    kDisplayRestitution = 6,
    kDisplayVelocity = 7,
    kDisplayContacts = 8,
    kDisplayOutline = 9,
    kDisplayShadowMatte = 10,
};

// The entity's display type, the solver's where the entity has none or Default.
std::int16_t displayTypeOf(QvEntity entity, QvEntity solver);
// Hidden this frame: the entity's render drawable is not visible (display type Off, a hidden drawable, a culled
// marker). Every overlay of a body leaves a hidden one out; an entity without a render drawable is not hidden.
bool hidden(QvEntity entity);
// Drawn in a flat colour: Constant and the three statistics greys.
bool unlitDisplay(std::int16_t displayType);
// The selected flag of the entity's drawable; false without one.
bool drawableSelected(QvEntity entity);
// A solver's rest matrix (scene space into render space), kept with whether it is the identity: most scenes have no
// rest offset, and then a matrix is taken as it is rather than multiplied.
struct Rest {
    Math::Matrix4d matrix;
    bool identity{true};

    explicit Rest(const Math::Matrix4d& m) : matrix{m}, identity{m == Math::Matrix4d{}} {}
    Math::Matrix4d operator*(const Math::Matrix4d& m) const { return identity ? m : matrix * m; }
};
// The identity without a rest record.
Rest restOf(QvEntity solver);
// The solver's rest matrix; the identity without one.
Math::Matrix4d restMatrixOf(QvEntity solver);
// The output sample at the solver's current position; the empty sample without an output buffer.
std::shared_ptr<const QvOutputSample> outputSampleOf(QvEntity solver);
// The cluster's pieces in the sample; null when the sample has none for it.
const QvClusterTransformSample* clusterSampleOf(const QvOutputSample& sample, QvEntity cluster);
// The inverse transpose of the transform's rotation-and-scale part.
Math::Matrix3<float> normalMatrixOf(const Math::Matrix4d& transform);
// 1 / sceneScale, or 10000 for a scale of 0.0001 or less (not a number included).
double inverseSceneScale(double sceneScale);
// The user releases a live pose into the animation (animate or performance mode with transfer or keyframe on
// release): bodies are then drawn as outlines only.
bool liveRelease();
// Whether a body may be drawn as a ghost for the scene: it has a solid mesh, is visible, is simulated (not
// kinematic) and is drawn neither as a wire nor as a shadow matte.
bool isGhosted(QvEntity body, QvEntity scene);
// The solver that entity-wise submitters draw the entity for: the first of its solvers, after the warning "{} part
// of multiple scenes, undefined" when there are several; null when the first is no solver or there is none.
QvEntity sceneOf(QvEntity entity);

} // namespace Quorvel::Render
