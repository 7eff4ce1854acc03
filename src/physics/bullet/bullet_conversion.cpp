/*
 * Moves vectors, quaternions and poses between the core's doubles and Bullet's floats, maps raw
 * mode numbers to enumerators and packs an entity into a pointer. Nothing here keeps state. Only
 * toBtPose takes a length factor; the other functions leave units as they come, so a caller
 * crossing between centimetres and metres scales for itself.
 */
#include "physics/bullet/bullet_conversion.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"

#include <cmath>
#include <cstdint>

namespace Quorvel {

btVector3 toBtVector3(const Math::Vector3<double>& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

btQuaternion toBtQuaternion(const Math::Quaternion<double>& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

btQuaternion toBtQuaternion(const QvEulerRotation& rotation) {
    return toBtQuaternion(Math::toQuaternion(rotation));
}

btTransform toBtTransform(const Math::Matrix4<double>& m) {
    btMatrix3x3 basis;
    // The core's matrix is indexed column first and Bullet's row first, so the indices swap;
    // keeping their order would give the transpose, which for a rotation is its inverse.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            basis[row][column] = static_cast<float>(m[column][row]);
    return btTransform(basis, toBtVector3(m.translation()));
}

btTransform toBtPose(const Math::Matrix4<double>& m, double factor) {
    // The descaled axes alone: the translation needs no 4x4 around it, only the factor.
    const Math::Matrix3<double> basis = Math::descaledBasis(m);
    // cXr: column X, row r, rounded before the quaternion is taken.
    auto c = [&](int column, int row) { return static_cast<float>(basis[column][row]); };
    const float c0x = c(0, 0), c0y = c(0, 1), c0z = c(0, 2);
    const float c1x = c(1, 0), c1y = c(1, 1), c1z = c(1, 2);
    const float c2x = c(2, 0), c2y = c(2, 1), c2z = c(2, 2);
    float x, y, z, w, t;
    // The signs tested pick a formula whose t is at least 1, so the root and the division below
    // stay away from zero. A half turn about z has c0x = c1y = -1 and c2z = 1: the third branch
    // gives t = 4 and z = 4 * 0.25 = 1, where the last formula would give t = 0.
    if (c2z < 0.0f) {
        if (c0x > c1y) {
            t = 1.0f + c0x - c1y - c2z;
            x = t, y = c0y + c1x, z = c2x + c0z, w = c1z - c2y;
        } else {
            t = 1.0f - c0x + c1y - c2z;
            x = c0y + c1x, y = t, z = c1z + c2y, w = c2x - c0z;
        }
    } else if (c0x < -c1y) {
        t = 1.0f - c0x - c1y + c2z;
        x = c2x + c0z, y = c1z + c2y, z = t, w = c0y - c1x;
    } else {
        t = 1.0f + c0x + c1y + c2z;
        x = c1z - c2y, y = c2x - c0z, z = c0y - c1x, w = t;
    }
    const float s = 0.5f / std::sqrt(t);
    x *= s, y *= s, z *= s, w *= s;
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    return btTransform(btQuaternion(x / length, y / length, z / length, w / length),
                       toBtVector3(m.translation() * factor));
}

Math::Vector3<double> toQvVector(const btVector3& v) {
    return {double(v.x()), double(v.y()), double(v.z())};
}

Math::Vector3<double> toQvPoint(const btVector3& v) {
    return toQvVector(v);
}

Math::Quaternion<double> toQvQuaternion(const btQuaternion& q) {
    return {{double(q.x()), double(q.y()), double(q.z())}, double(q.w())};
}

Math::Matrix4<double> toQvMatrix(const btTransform& t) {
    // Column by column, spelled out: the read-back converts every body's pose each frame, and the loops cost a
    // mispredicted exit per pose.
    const btMatrix3x3& b = t.getBasis();
    return {{double(b[0][0]), double(b[1][0]), double(b[2][0]), 0.0},
            {double(b[0][1]), double(b[1][1]), double(b[2][1]), 0.0},
            {double(b[0][2]), double(b[1][2]), double(b[2][2]), 0.0},
            {toQvPoint(t.getOrigin()), 1.0}};
}

ForceMode toForceMode(std::int16_t mode) {
    // As unsigned, negative numbers land at the top of the range: -1 becomes 65535 and fails the
    // test below without a separate check against zero.
    const auto value = static_cast<std::uint16_t>(mode);
    return value < 3 ? static_cast<ForceMode>(value) : ForceMode::kAcceleration;
}

CombineMode toCombineMode(std::int32_t mode) {
    const auto value = static_cast<std::uint32_t>(mode);
    return value < 3 ? static_cast<CombineMode>(value) : CombineMode::kMax;
}

void* EntityToUserData(QvEntity entity) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(entity)));
}

QvEntity UserDataToEntity(const void* userData) {
    return QvEntity{static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(userData))};
}

} // namespace Quorvel
