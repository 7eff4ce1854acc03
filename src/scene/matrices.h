// An entity's transform in its several flavours: as animated, at rest, with the shape's own placement or its
// scale, as simulated, as blended for output. The buffer reads look the entity up in the sample of a solver's
// animation, simulation or output buffer and return a copy of its matrix, so nothing a caller holds can be
// invalidated by later reads. A read that fails returns the identity and reports through the optional status
// (nothing is reported through a null pointer): kInvalid, with an error in the log, for an entity that is not alive,
// kFailure for one the buffer does not hold; nothing throws. "scene" is a solver entity. Main thread only.
#pragma once

#include "scene/symmetry.h"

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// The entity's scale and origin matrices; kFailure without the component.
QV_EXPORT Math::Matrix4<double> scaleMatrix(QvEntity entity, QvStatus* status = nullptr);
QV_EXPORT Math::Matrix4<double> originMatrix(QvEntity entity, QvStatus* status = nullptr);
// At the animation buffer's current index.
QV_EXPORT Math::Matrix4<double> animationMatrix(QvEntity entity, QvEntity scene, QvStatus* status = nullptr);
// Solvers, environments and notes: their rest component. Every other kind: the animation buffer at index 0.
QV_EXPORT Math::Matrix4<double> restMatrix(QvEntity entity, QvEntity scene, QvStatus* status = nullptr);
// rest x scale, then translated along its own axes by the pivot; the identity with the rest read's status when that
// fails.
QV_EXPORT Math::Matrix4<double> scaledRestMatrix(QvEntity entity, QvEntity scene, QvStatus* status = nullptr);
// rest, translated along its own axes by the shape offset and turned about its origin by the shape rotation;
// kFailure without a shape, otherwise the rest read's status.
QV_EXPORT Math::Matrix4<double> shapeMatrix(QvEntity entity, QvEntity scene, QvStatus* status = nullptr);
// At the scene's sample frame (its current index in animate mode, its current frame otherwise); a null scene means
// the current scene.
QV_EXPORT Math::Matrix4<double> outputMatrix(QvEntity entity, QvEntity scene = QvNull, QvStatus* status = nullptr);
QV_EXPORT Math::Matrix4<double> simulationMatrix(QvEntity entity, QvEntity scene = QvNull, QvStatus* status = nullptr);
// The output transform times the scale matrix, in the entity's first scene. kInvalid for a dead handle, kSceneError
// without a scene, kDisabled for a disabled entity, kFailure when the rest read fails (all with the identity), and
// kUninitialised with the rest matrix when the output buffer has no usable sample for the entity.
QV_EXPORT Math::Matrix4<double> finalMatrix(QvEntity entity, QvStatus* status = nullptr);
// The zero vector for an entity without a pivot.
QV_EXPORT Math::Vector3<double> pivot(QvEntity entity);
// The scene's rest matrix x the matrix; a null scene means the current scene.
QV_EXPORT Math::Matrix4<double> mapToRender(const Math::Matrix4<double>& matrix, QvEntity scene = QvNull);
// Not implemented: the matrix unchanged, after saying so on the warning stream.
QV_EXPORT Math::Matrix4<double> mapToPhysics(const Math::Matrix4<double>& matrix, QvEntity entity);

// The world position of the entity's shape centre: its origin matrix for the origin axes and its rest matrix in the
// scene otherwise, translated along its own axes by the shape offset.
Math::Vector3<double> shapeCenter(QvEntity entity, QvEntity scene, QvSymmetryAxis axis);

} // namespace Quorvel::Scene
