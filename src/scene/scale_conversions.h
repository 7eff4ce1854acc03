// Conversions between render scale and physical scale, by the solver's scene scale s: physical = render x s. Only
// translations change for matrices. An entity that is not a solver converts with 1. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

namespace Quorvel::Scene {

// A solver's scene scale, widened to double; 1.0 for any other entity and for a solver without settings.
QV_EXPORT double getSceneScale(QvEntity entity);
// Both give the zero vector when s is exactly 0.
QV_EXPORT Math::Vector3<double> toRenderScale(const Math::Vector3<double>& value, QvEntity entity);
QV_EXPORT Math::Vector3<double> toPhysicalScale(const Math::Vector3<double>& value, QvEntity entity);
// The matrix unchanged when s is exactly 0.
QV_EXPORT Math::Matrix4<double> toRenderScale(const Math::Matrix4<double>& value, QvEntity entity);
// The identity when s is exactly 0.
QV_EXPORT Math::Matrix4<double> toPhysicalScale(const Math::Matrix4<double>& value, QvEntity entity);

} // namespace Quorvel::Scene
