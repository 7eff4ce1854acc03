// The guard every host read passes through on its way into a record: a value that is not a finite number, or a
// pose whose basis has a zero, non-finite or collapsed axis, never reaches a component. The caller gives the value
// the field holds now (the last good one, or the default), which is kept instead. The first rejection of each
// entity and property is logged as a warning; a host that animates a bad value is not reported once per frame.
// Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <string>
#include <string_view>

namespace Quorvel::FiniteValues {

// value when it is finite and, for the bounded form, no larger in magnitude than limit; otherwise kept.
double scalar(QvEntity entity, std::string_view property, double value, double kept);
double bounded(QvEntity entity, std::string_view property, double value, double limit, double kept);
float toFloat(QvEntity entity, std::string_view property, double value, float kept);
Math::Vector3<double> vector(QvEntity entity, std::string_view property, const Math::Vector3<double>& value,
                             const Math::Vector3<double>& kept);
// Every element finite and each of the three axes of a length from kShortestAxis to kLongestAxis, not collinear with
// the others.
Math::Matrix4<double> pose(QvEntity entity, std::string_view property, const Math::Matrix4<double>& value,
                           const Math::Matrix4<double>& kept);

bool isFinite(const Math::Vector3<double>& value);
bool isPose(const Math::Matrix4<double>& value);
// Looser than a pose, for placements that handle a zero axis themselves: every element finite, the translation
// within kLargestLength and no axis longer than kLongestAxis.
bool isPlacement(const Math::Matrix4<double>& value);

// Shorter axes are no scale but rounding: their direction, and with it the rotation, means nothing.
inline constexpr double kShortestAxis = 1e-9;
// Longer axes scale a body's inertia beyond single precision.
inline constexpr double kLongestAxis = 1e6;

// The installed host's value of the property, through the checks above. Lengths, vectors and translations stay
// within kLargestLength, which leaves single precision room for everything computed from them.
inline constexpr double kLargestLength = 1.0e12;
float readFloat(QvEntity entity, const std::string& property, float kept);
float readLinear(QvEntity entity, const std::string& property, float kept);
Math::Vector3<double> readLinear3(QvEntity entity, const std::string& property, const Math::Vector3<double>& kept);
Math::Vector3<double> readScalar3(QvEntity entity, const std::string& property, const Math::Vector3<double>& kept);
Math::Vector3<double> readAngular3(QvEntity entity, const std::string& property, const Math::Vector3<double>& kept);
Math::Matrix4<double> readPose(QvEntity entity, const std::string& property, const Math::Matrix4<double>& kept);
// A stiffness, damping or damping ratio: within kLargestGain (which leaves room for the solver's multipliers and
// a body's mass in single precision) and never below least (0 for the gains that have no meaning when negative).
inline constexpr double kLargestGain = 1.0e9;
float readGain(QvEntity entity, const std::string& property, float kept, double least = 0.0);
// Whether every component is within kLargestLength.
bool isBounded(const Math::Vector3<double>& value);

// The warning without a value to replace, for callers that refuse a whole record.
void reject(QvEntity entity, std::string_view property);

} // namespace Quorvel::FiniteValues
