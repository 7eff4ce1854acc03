/*
 * Writes values and enumerations as text through stream operators that build on one another:
 * vectors, quaternions, colours and angles go through writeComponents, and the matrix form prints
 * its parts with the vector operator. Enumerations map to fixed words by switch or by table, with
 * a fallback for values that have no word. The entity form also reads the registry, so its text
 * depends on the entity's present state and name.
 */
#include "scene/text_forms.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "scene/components/name.h"
#include "scene/names.h"
#include "foundation/registry/globals.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace {

// Going through double makes float and double vectors print alike. In the default float format a
// precision of 3 means significant digits, not decimals: 0.12345 prints as 0.123 and 1234.5 as
// 1.23e+03.
template <std::size_t N, class T> void writeComponents(std::ostream& os, const Quorvel::Math::Vector<N, T>& v) {
    for (std::size_t i = 0; i < N; ++i) {
        if (i != 0)
            os << ", ";
        os << static_cast<double>(v[i]);
    }
}

// Decomposition leaves signed zeros (asin(-0) is -0); they would print as "-0" where nothing turned.
Quorvel::Math::Vector3d withoutNegativeZeros(const Quorvel::Math::Vector3d& v) {
    // Adding +0.0 turns -0.0 into +0.0 and leaves other values as they are. This relies on IEEE
    // arithmetic; a build that ignores signed zeros could drop the addition.
    return v + Quorvel::Math::Vector3d{0.0};
}

// Indexed by the numeric value of QvPropertyType, so the words must keep the order of the
// enumerators. The last word doubles as the fallback for values past the end and has to stay last.
constexpr std::array<std::string_view, 20> kTypeWords{
    "Boolean",  "Integer", "Scalar", "Scalar3", "Enum",  "Color",   "String", "Linear",    "Linear3", "Angular",
    "Angular3", "Matrix4", "Mesh",   "Time",    "Field", "Message", "Entity", "Reference", "Auto",    "Invalid"};

} // namespace

namespace Quorvel::Math {

std::ostream& operator<<(std::ostream& os, const Vector3<double>& v) {
    os.precision(3);
    writeComponents(os, v);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Vector3<float>& v) {
    os.precision(3);
    writeComponents(os, v);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Vector4<double>& v) {
    os.precision(3);
    writeComponents(os, v);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Quaternion<double>& q) {
    os.precision(3);
    // The scalar part comes last, so an identity rotation prints as "0, 0, 0, 1".
    writeComponents(os, Vector4d{q.vector(), q.scalar()});
    return os;
}

std::ostream& operator<<(std::ostream& os, const Rad<double>& angle) {
    os.precision(3);
    return os << static_cast<double>(angle) << ", (radians)";
}

std::ostream& operator<<(std::ostream& os, const Matrix4<double>& m) {
    os.precision(3);
    // Lengths carry no sign, so mirroring is recovered from the triple product of the three axes.
    // With axes (1,0,0), (0,-3,0) and (0,0,1) the lengths are 1, 3, 1 and the product is -3, so
    // the scale prints as "-1, 3, 1" although y was the mirrored axis.
    Vector3d scale{m[0].xyz().length(), m[1].xyz().length(), m[2].xyz().length()};
    // rotationOf flips the X axis of a mirrored basis, so the mirroring shows on the x scale.
    if (dot(m[0].xyz(), cross(m[1].xyz(), m[2].xyz())) < 0.0)
        scale.x() = -scale.x();
    const Vector3d degrees = radiansToDegrees(toEulerRotation(rotationOf(m)));
    os << "QvMatrix(\n  translate: " << m.translation() << "\n  rotate: " << withoutNegativeZeros(degrees)
       << " (degrees)\n  scale: " << withoutNegativeZeros(scale) << "\n)";
    return os;
}

} // namespace Quorvel::Math

std::ostream& operator<<(std::ostream& os, const QvColor& color) {
    os.precision(3);
    writeComponents(os, Quorvel::Math::Vector4d{color.r, color.g, color.b, color.a});
    return os;
}

std::ostream& operator<<(std::ostream& os, const QvEulerRotation& e) {
    os.precision(3);
    writeComponents(os, Quorvel::Math::radiansToDegrees(e));
    return os << " (degrees)";
}

std::ostream& operator<<(std::ostream& os, QvEntity entity) {
    os.precision(3);
    // Validity comes first, because the registry may be asked for components of a live entity
    // only. The name is checked next, so a live entity without one still prints its handle.
    if (!QvRegistry.valid(entity))
        return os << "QvNull";
    if (QvRegistry.try_get<QvNameComponent>(entity) == nullptr)
        return os << "<Missing QvNameComponent> <" << Quorvel::Ecs::toIntegral(entity) << ">";
    return os << Quorvel::Scene::getPath(entity) << " <" << Quorvel::Ecs::toIntegral(entity) << ">";
}

std::ostream& operator<<(std::ostream& os, QvArchetype kind) {
    os.precision(3);
    return os << static_cast<std::uint64_t>(kind);
}

std::ostream& operator<<(std::ostream& os, QvMode mode) {
    os.precision(3);
    switch (static_cast<std::int32_t>(mode)) {
    case kNoMode:
        return os << "kNoMode";
    case kBuildMode:
        return os << "kBuildMode";
    case kAnimateMode:
        return os << "kAnimateMode";
    case kPerformanceMode:
        return os << "kPerformanceMode";
    case kPlaybackMode:
        return os << "kPlaybackMode";
    // Any value without a case of its own ends here, not only kAnyMode.
    default:
        return os << "kAnyMode";
    }
}

std::ostream& operator<<(std::ostream& os, QvDirty dirty) {
    os.precision(3);
    // The whole value is matched, not single bits. With no default label a compiler can warn about
    // an enumerator left out, and unnamed values fall through to the return below the switch.
    switch (dirty) {
    case QvDirty::kNone:
        return os << "kNone";
    case QvDirty::kStartState:
        return os << "kStartState";
    case QvDirty::kCurrentState:
        return os << "kCurrentState";
    case QvDirty::kAnyState:
        return os << "kAnyState";
    case QvDirty::kMembersChanged:
        return os << "kMembersChanged";
    case QvDirty::kBufferResized:
        return os << "kBufferResized";
    case QvDirty::kAny:
        return os << "kAny";
    }
    return os << "kOther";
}

std::ostream& operator<<(std::ostream& os, QvStatus status) {
    os.precision(3);
    switch (status) {
    case kSuccess:
        return os << "kSuccess";
    case kFailure:
        return os << "kFailure";
    case kInvalid:
        return os << "kInvalid";
    case kDisabled:
        return os << "kDisabled";
    case kUninitialised:
        return os << "kUninitialised";
    case kIgnored:
        return os << "kIgnored";
    case kSceneError:
        return os << "kSceneError";
    case kClean:
        return os << "kClean";
    }
    return os << "kUnkown";
}

std::ostream& operator<<(std::ostream& os, QvPropertyType type) {
    os.precision(3);
    // A negative value would become a huge index in this conversion, so the single upper bound
    // check covers both ends.
    const auto index = static_cast<std::size_t>(type);
    return os << 'k' << (index < kTypeWords.size() ? kTypeWords[index] : kTypeWords.back());
}

std::ostream& operator<<(std::ostream& os, const std::string& s) {
    // Passing the string itself would select this same overload again and recurse without end; the
    // character pointer leads to the standard one.
    return os << s.c_str();
}

namespace Quorvel {

// Gives the bare table word, where the stream form puts a 'k' in front: "Boolean" here, "kBoolean"
// there.
std::string toString(QvPropertyType type) {
    const auto index = static_cast<std::size_t>(type);
    return std::string{index < kTypeWords.size() ? kTypeWords[index] : kTypeWords.back()};
}

} // namespace Quorvel
