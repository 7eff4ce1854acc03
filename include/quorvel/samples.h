// The exported reads of a solver's current samples and of its evaluated animation. Called on the thread that called
// QvInit, after it; none of them throws.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <memory>
#include <vector>

// The sample of the solver's simulation, animation or output buffer at the buffer's current index (clamped to the
// last frame). The sample is shared and never changes, so it stays intact whatever happens to the buffer later.
// An empty buffer, a solver without the buffer, a dead handle or another kind give one shared empty sample per
// type, the same object on every call (the last three are logged).
QV_EXPORT std::shared_ptr<const QvSimulationSample> QvCurrentSimulationSample(QvEntity solver);
QV_EXPORT std::shared_ptr<const QvAnimationSample> QvCurrentAnimationSample(QvEntity solver);
QV_EXPORT std::shared_ptr<const QvOutputSample> QvCurrentOutputSample(QvEntity solver);
// The entity's final matrix: output transform times scale, in its first scene. The identity with kInvalid for a
// dead handle, kSceneError without a scene, kDisabled for a disabled entity, kFailure when the rest read fails;
// status may be null.
QV_EXPORT Quorvel::Math::Matrix4<double> QvRigidOutputMatrix(QvEntity entity, QvStatus* status);
// Evaluates the solver's animation tracks at the absolute frame (the first frame of the playback range evaluates
// the first key). Both vectors are replaced, whatever the status, by one entry per posed entity: entities[i] has
// the world matrix matrices[i]. kFailure for a dead or non-solver entity; kUninitialised, both vectors empty, while
// the solver's animation buffer holds no frame.
QV_EXPORT QvStatus QvAnimationEvaluate(QvEntity solver, int frame, std::vector<QvEntity>& entities,
                                       std::vector<Quorvel::Math::Matrix4<double>>& matrices);
