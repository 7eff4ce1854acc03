// The fixed text forms of the shared value types and enumerations, as log lines and the Python module show them.
// Every form except the one for strings sets the stream's precision to 3 and leaves it so; components are joined
// by ", ". The maths types' forms live in their own namespace so that argument-dependent lookup finds them from
// any scope (the formatting library's stream support included); the others are global like their types.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/angle.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <iosfwd>
#include <string>

namespace Quorvel::Math {

QV_EXPORT std::ostream& operator<<(std::ostream& os, const Vector3<double>& v);
QV_EXPORT std::ostream& operator<<(std::ostream& os, const Vector3<float>& v);
QV_EXPORT std::ostream& operator<<(std::ostream& os, const Vector4<double>& v);
QV_EXPORT std::ostream& operator<<(std::ostream& os, const Quaternion<double>& q);
// The value followed by ", (radians)".
QV_EXPORT std::ostream& operator<<(std::ostream& os, const Rad<double>& angle);
// Five lines: "QvMatrix(", then translate, rotate (Euler degrees) and scale of the decomposed transform, then ")".
// A mirrored basis shows as a negative x scale.
QV_EXPORT std::ostream& operator<<(std::ostream& os, const Matrix4<double>& m);

} // namespace Quorvel::Math

QV_EXPORT std::ostream& operator<<(std::ostream& os, const QvColor& color);
// The angles in degrees followed by " (degrees)".
QV_EXPORT std::ostream& operator<<(std::ostream& os, const QvEulerRotation& e);
// The full 64-bit kind as an unsigned decimal number.
// A live entity (soft-removed ones included) as its path and handle, "/pelvis <1048576>"; anything else "QvNull".
QV_EXPORT std::ostream& operator<<(std::ostream& os, QvEntity entity);
QV_EXPORT std::ostream& operator<<(std::ostream& os, QvArchetype kind);
QV_EXPORT std::ostream& operator<<(std::ostream& os, QvMode mode);
// Combinations of bits other than the named ones print as "kOther".
QV_EXPORT std::ostream& operator<<(std::ostream& os, QvDirty dirty);
// Unknown values print as "kUnkown" (sic): the text is fixed, so it must not be corrected.
QV_EXPORT std::ostream& operator<<(std::ostream& os, QvStatus status);
QV_EXPORT std::ostream& operator<<(std::ostream& os, QvPropertyType type);
// The characters up to the first NUL, as a C string would print.
QV_EXPORT std::ostream& operator<<(std::ostream& os, const std::string& s);

namespace Quorvel {

// The type word ("Boolean" ... "Invalid") of a property type; unknown values give "Invalid".
QV_EXPORT std::string toString(QvPropertyType type);

} // namespace Quorvel
