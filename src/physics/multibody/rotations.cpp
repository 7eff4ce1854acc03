/*
 * Converts matrices, vectors and quaternions between the engine's types and Eigen's, and turns
 * rotations into rotation vectors and back. The error functions are layered: the grouped one calls
 * angleAxisError, which goes through expMapRot and rotationError to logMap, and that ends in
 * rotationVector. Nothing here keeps state.
 */
#include "physics/multibody/rotations.h"

#include <cmath>
#include <limits>

namespace Quorvel::Multibody {

Eigen::Matrix4d toEigenMatrix(const Math::Matrix4<double>& m) {
    return Eigen::Map<const Eigen::Matrix4d>(m.data());
}

Math::Matrix4<double> toQvMatrix(const Eigen::Matrix4d& m) {
    Math::Matrix4<double> result;
    Eigen::Map<Eigen::Matrix4d>(result.data()) = m;
    return result;
}

Vector3 toEigenVector(const Math::Vector3<double>& v) {
    return {v[0], v[1], v[2]};
}
Vector3 toEigenVector(const Math::Vector4<double>& v) {
    return {v[0], v[1], v[2]};
}
Math::Vector3<double> toQvVector(const Vector3& v) {
    return {v.x(), v.y(), v.z()};
}

Eigen::Quaterniond toEigenQuaternion(const Math::Quaternion<double>& q) {
    return Eigen::Quaterniond(q.scalar(), q.vector()[0], q.vector()[1], q.vector()[2]);
}

Math::Quaternion<double> toQvQuaternion(const Eigen::Quaterniond& q) {
    return {{q.x(), q.y(), q.z()}, q.w()};
}

Matrix3 expMapRot(const Vector3& v) {
    const double theta = v.norm();
    const Matrix3 K = skew(v);
    // Near zero the quotients below tend to 0/0, so the series up to the second order replaces
    // them.
    if (theta < 0.001)
        return Matrix3::Identity() + K + 0.5 * K * K;
    return Matrix3::Identity() + (std::sin(theta) / theta) * K + ((1.0 - std::cos(theta)) / (theta * theta)) * K * K;
}

Vector3 rotationVector(const Eigen::Quaterniond& q) {
    const Vector3 xyz = q.vec();
    double n = xyz.norm();
    // Squaring tiny components can underflow to a zero norm; stableNorm scales first and still
    // finds their length.
    if (n < std::numeric_limits<double>::epsilon())
        n = xyz.stableNorm();
    if (n == 0.0)
        return Vector3::Zero();
    // q and -q are the same rotation, so a negative w is handled by using its magnitude and
    // flipping the axis. With w = -0.5 and n = 0.866 the angle is 120 degrees, not 240.
    const double angle = 2.0 * std::atan2(n, std::abs(q.w()));
    const Vector3 axis = (q.w() < 0.0 ? -xyz : xyz) / n;
    return axis * angle;
}

Vector3 logMap(const Matrix3& R) {
    return rotationVector(Eigen::Quaterniond(R));
}

Vector3 rotationError(const Matrix3& Ra, const Matrix3& Rb) {
    return logMap(Ra * Rb.transpose());
}

Vector3 angleAxisError(const Vector3& a, const Vector3& b) {
    return rotationError(expMapRot(a), expMapRot(b));
}

VectorX multipleAngleAxisError(const VectorX& A, const VectorX& B) {
    VectorX result = VectorX::Zero(A.size());
    for (Eigen::Index i = 0; i + 3 <= A.size(); i += 3) {
        Vector3 b = Vector3::Zero();
        for (Eigen::Index k = 0; k < 3 && i + k < B.size(); ++k)
            b[k] = B[i + k];
        result.segment<3>(i) = angleAxisError(A.segment<3>(i), b);
    }
    return result;
}

Eigen::Quaterniond unitQuaternion(const Matrix3& R) {
    Eigen::Quaterniond q(R);
    const double n = q.norm();
    // Written as a negation so that a NaN norm also yields the identity.
    if (!(n > 0.0))
        return Eigen::Quaterniond::Identity();
    q.coeffs() /= n;
    return q;
}

Matrix3 rotationBlock(const Math::Matrix4<double>& m) {
    Matrix3 R;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            R(r, c) = m[c][r];
    // The engine's matrix is indexed column first, hence m[c][r] for R(r, c).
    return R;
}

PTransform toTransform(const Math::Matrix4<double>& m, double scale) {
    return {rotationBlock(m).transpose(), Vector3(m[3][0], m[3][1], m[3][2]) * scale};
}

} // namespace Quorvel::Multibody
