#include "foundation/math/orientation.h"

#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"

#include <cmath>

namespace Quorvel::Math {

Matrix4d lookAt(const Vector3d& position, const Vector3d& direction, const Vector3d& up) {
    const Vector3d x = direction / direction.length();
    // up x direction, in the equivalent form direction x (direction - up), which rounds slightly differently.
    const Vector3d y = cross(direction, direction - up).normalized();
    const Vector3d z = cross(x, y);
    return {{x, 0.0}, {y, 0.0}, {z, 0.0}, {position, 1.0}};
}

Quaterniond rotation(const Vector3d& from, const Vector3d& to) {
    const double lf = from.length();
    const double lt = to.length();
    if (!(lf > 0.0 && lt > 0.0))
        return {};
    const Vector3d a = from / lf;
    const Vector3d b = to / lt;
    const Vector3d axis = cross(a, b);
    const double s = axis.length();
    const double c = dot(a, b);
    if (s >= 1e-6) {
        const double theta = std::atan2(s, c);
        return {axis / s * std::sin(0.5 * theta), std::cos(0.5 * theta)};
    }
    if (c > 0.0)
        return {};
    Vector3d p = cross(a, Vector3d::xAxis());
    if (p.length() < 0.001)
        p = cross(a, Vector3d::yAxis());
    return Quaterniond::rotation(Rad<double>{pi<double>()}, p.normalized());
}

Quaterniond reflect(const Quaterniond& q, QvAxis axis) {
    // A half turn about -Y: (0, -1, 0, 0) up to the rounding of cos(pi / 2), which the product keeps.
    static const Quaterniond flip = Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::xAxis()) *
                                    Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::zAxis());
    // Mirroring across a plane keeps the rotation axis' component along the plane normal and negates the others.
    Quaterniond mirrored = q;
    switch (axis) {
    case QvAxis::kX:
        mirrored.y() = -q.y();
        mirrored.z() = -q.z();
        break;
    case QvAxis::kY:
        mirrored.x() = -q.x();
        mirrored.z() = -q.z();
        break;
    case QvAxis::kZ:
        mirrored.x() = -q.x();
        mirrored.y() = -q.y();
        break;
    }
    return mirrored * flip;
}

Matrix4d reflect(const Matrix4d& m, QvAxis axis) {
    Matrix4d result = m;
    return setRotation(result, reflect(rotation(m), axis));
}

} // namespace Quorvel::Math
