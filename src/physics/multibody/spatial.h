// Spatial (6-D) algebra for the multibody models, on Eigen. Motion vectors are [angular; linear] and force vectors
// [couple; force], both 6-vectors. A transform X_a_b = {E, r} takes coordinates of frame a into frame b: E is the
// rotation from a's axes into b's (the transpose of b's orientation seen from a) and r is b's origin in a's
// coordinates. Products compose right to left: X_a_c = X_b_c * X_a_b.
#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace Quorvel::Multibody {

using Vector3 = Eigen::Vector3d;
using Matrix3 = Eigen::Matrix3d;
using Vector6 = Eigen::Matrix<double, 6, 1>;
using Matrix6 = Eigen::Matrix<double, 6, 6>;
using VectorX = Eigen::VectorXd;
using MatrixX = Eigen::MatrixXd;

// The cross-product matrix: skew(v) * u = v x u.
inline Matrix3 skew(const Vector3& v) {
    Matrix3 m;
    m << 0.0, -v.z(), v.y(), v.z(), 0.0, -v.x(), -v.y(), v.x(), 0.0;
    return m;
}

inline Vector3 angular(const Vector6& v) {
    return v.head<3>();
}
inline Vector3 linear(const Vector6& v) {
    return v.tail<3>();
}
inline Vector6 spatial(const Vector3& top, const Vector3& bottom) {
    Vector6 v;
    v << top, bottom;
    return v;
}

// v x m for two motion vectors.
inline Vector6 crossMotion(const Vector6& v, const Vector6& m) {
    const Vector3 w = angular(v);
    return spatial(w.cross(angular(m)), w.cross(linear(m)) + linear(v).cross(angular(m)));
}
// v x* f for a motion and a force vector.
inline Vector6 crossForce(const Vector6& v, const Vector6& f) {
    const Vector3 w = angular(v);
    return spatial(w.cross(angular(f)) + linear(v).cross(linear(f)), w.cross(linear(f)));
}
// The matrices of v x and v x*.
inline Matrix6 crossMotionMatrix(const Vector6& v) {
    Matrix6 m = Matrix6::Zero();
    m.topLeftCorner<3, 3>() = skew(angular(v));
    m.bottomRightCorner<3, 3>() = skew(angular(v));
    m.bottomLeftCorner<3, 3>() = skew(linear(v));
    return m;
}
inline Matrix6 crossForceMatrix(const Vector6& v) {
    return -crossMotionMatrix(v).transpose();
}

struct PTransform {
    Matrix3 E{Matrix3::Identity()};
    Vector3 r{Vector3::Zero()};

    static PTransform identity() { return {}; }

    PTransform operator*(const PTransform& first) const { return {E * first.E, first.r + first.E.transpose() * r}; }
    PTransform inverse() const { return {E.transpose(), -(E * r)}; }

    Vector6 motion(const Vector6& v) const { return spatial(E * angular(v), E * (linear(v) - r.cross(angular(v)))); }
    Vector6 motionInverse(const Vector6& v) const {
        const Vector3 w = E.transpose() * angular(v);
        return spatial(w, E.transpose() * linear(v) + r.cross(w));
    }
    // X* f: a force in a's coordinates into b's.
    Vector6 force(const Vector6& f) const { return spatial(E * (angular(f) - r.cross(linear(f))), E * linear(f)); }
    // X^T f: a force in b's coordinates back into a's.
    Vector6 forceTranspose(const Vector6& f) const {
        const Vector3 n = E.transpose() * linear(f);
        return spatial(E.transpose() * angular(f) + r.cross(n), n);
    }
    // A point given in b's coordinates, in a's; and the reverse.
    Vector3 pointFrom(const Vector3& p) const { return r + E.transpose() * p; }
    Vector3 pointInto(const Vector3& p) const { return E * (p - r); }

    Matrix6 matrix() const {
        Matrix6 m = Matrix6::Zero();
        m.topLeftCorner<3, 3>() = E;
        m.bottomRightCorner<3, 3>() = E;
        m.bottomLeftCorner<3, 3>() = -E * skew(r);
        return m;
    }
};

// A rigid body's inertia about a frame's origin: mass, first moment h = m c and rotational inertia I about the
// origin (not about the centre of mass).
struct RBInertia {
    double mass{0.0};
    Vector3 momentum{Vector3::Zero()};
    Matrix3 inertia{Matrix3::Zero()};

    // The centre of mass; the origin for a massless body.
    Vector3 centre() const { return mass > 0.0 ? Vector3(momentum / mass) : Vector3::Zero(); }

    Matrix6 matrix() const {
        Matrix6 m;
        const Matrix3 h = skew(momentum);
        m.topLeftCorner<3, 3>() = inertia;
        m.topRightCorner<3, 3>() = h;
        m.bottomLeftCorner<3, 3>() = h.transpose();
        m.bottomRightCorner<3, 3>() = mass * Matrix3::Identity();
        return m;
    }

    // The same body's inertia in the coordinates of frame b, for this inertia given in a and X = X_a_b.
    RBInertia transformed(const PTransform& X) const {
        const Vector3 c = centre();
        const Matrix3 aboutCentre = inertia - mass * skew(c) * skew(c).transpose();
        const Vector3 cb = X.pointInto(c);
        return {mass, mass * cb, X.E * aboutCentre * X.E.transpose() + mass * skew(cb) * skew(cb).transpose()};
    }
};

// The inertia about a frame's origin of a body of the mass with its centre at c and principal moments `principal`
// along the axes rotated by `axes`: axes * diag(principal) * axes^T + m [c]x [c]x^T.
inline Matrix3 inertiaToOrigin(const Vector3& principal, double mass, const Vector3& c, const Matrix3& axes) {
    return axes * principal.asDiagonal() * axes.transpose() + mass * skew(c) * skew(c).transpose();
}

} // namespace Quorvel::Multibody
