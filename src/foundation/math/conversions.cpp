#include "foundation/math/conversions.h"

#include "foundation/math/decompose.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::Math {

Matrix4d toMatrix(const Quaterniond& q) {
    return Matrix4d::from(q.toMatrix(), {});
}

Matrix4d toMatrix(const QvEulerRotation& e) {
    return toMatrix(toQuaternion(e));
}

Quaterniond toQuaternion(const QvEulerRotation& e) {
    const Quaterniond qx = Quaterniond::rotation(Rad<double>{e.x()}, Vector3d::xAxis());
    const Quaterniond qy = Quaterniond::rotation(Rad<double>{e.y()}, Vector3d::yAxis());
    const Quaterniond qz = Quaterniond::rotation(Rad<double>{e.z()}, Vector3d::zAxis());
    return qz * qy * qx;
}

QvEulerRotation toEulerRotation(const Quaterniond& q) {
    const double x = q.x(), y = q.y(), z = q.z(), w = q.w();
    // The matrix entries that Rz * Ry * Rx pins down: column 0, column 1 and the z of column 2.
    const Vector3d c0{1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y + z * w), 2.0 * (x * z - y * w)};
    const Vector3d c1{2.0 * (x * y - z * w), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z + x * w)};
    const double c2z = 1.0 - 2.0 * (x * x + y * y);

    QvEulerRotation e;
    e.y() = std::asin(-std::clamp(c0.z(), -1.0, 1.0));
    // At Y = -90 or +90 degrees X and Z turn about the same axis and only their combination is defined: give it
    // all to Z. Both poles need the test; at +90 the general formulas would take atan2 of rounding noise.
    if (std::abs(std::abs(c0.z()) - 1.0) < 2e-14) {
        e.x() = 0.0;
        e.z() = std::atan2(-c1.x(), c1.y());
    } else {
        e.x() = std::atan2(c1.z(), c2z);
        e.z() = std::atan2(c0.y(), c0.x());
    }
    return e;
}

QvEulerRotation toEulerRotation(const Matrix4d& m) {
    return toEulerRotation(rotation(m));
}

Vector3d toRotationVector(const Quaterniond& q) {
    const Quaterniond p = q.w() < 0.0 ? -q : q;
    const double n = p.vector().length();
    // sin(angle / 2) is about angle / 2 here, so the vector part doubled is the rotation vector to rounding.
    if (n < 1e-12)
        return p.vector() * 2.0;
    return p.vector() / n * (2.0 * std::atan2(n, std::abs(p.w())));
}

Quaterniond fromRotationVector(const Vector3d& rotationVector) {
    const double n = rotationVector.length();
    if (n < 1e-12) {
        const Vector3d half = rotationVector * 0.5;
        return Quaterniond{half, 1.0} / std::sqrt(half.lengthSquared() + 1.0);
    }
    return {rotationVector / n * std::sin(0.5 * n), std::cos(0.5 * n)};
}

double degreesToRadians(double degrees) {
    return pi<double>() / 180.0 * degrees;
}
float degreesToRadians(float degrees) {
    return pi<float>() / 180.0f * degrees;
}
float degreesToRadians(int degrees) {
    return degreesToRadians(static_cast<float>(degrees));
}
double radiansToDegrees(double radians) {
    return 180.0 / pi<double>() * radians;
}
float radiansToDegrees(float radians) {
    return 180.0f / pi<float>() * radians;
}
Vector3d radiansToDegrees(const Vector3d& radians) {
    return radians * (180.0 / pi<double>());
}

} // namespace Quorvel::Math
