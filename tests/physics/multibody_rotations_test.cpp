// The rotation formulas and the conversions between the engine's maths types and Eigen's.
#include "physics/multibody/rotations.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace Quorvel;
using namespace Quorvel::Multibody;
constexpr double pi = std::numbers::pi;

Matrix3 aboutZ(double angle) {
    return Eigen::AngleAxisd(angle, Vector3::UnitZ()).toRotationMatrix();
}

// At an angle of 0.0005 the result must equal the second-order series bit for bit, so the function
// has to evaluate the same expression. The closed form divides by the angle and could not serve at
// zero.
TEST(MultibodyRotations, ExpMapRotTakesTheSeriesForSmallAnglesAndTheClosedFormOtherwise) {
    const Vector3 small(0.0, 0.0, 0.0005);
    const Matrix3 K = skew(small);
    EXPECT_EQ(expMapRot(small), Matrix3(Matrix3::Identity() + K + 0.5 * K * K));
    Matrix3 quarter;
    // A quarter turn about z takes x to y: the first column is (0, 1, 0).
    quarter << 0, -1, 0, 1, 0, 0, 0, 0, 1;
    EXPECT_LT((expMapRot(Vector3(0, 0, pi / 2)) - quarter).norm(), 1e-15);
    const Vector3 v(0.3, -1.2, 2.0);
    EXPECT_LT((expMapRot(v) - Eigen::AngleAxisd(v.norm(), v.normalized()).toRotationMatrix()).norm(), 1e-14);
    EXPECT_EQ(skew(Vector3(1, 2, 3)) * Vector3(-4, 5, 0.5), Vector3(1, 2, 3).cross(Vector3(-4, 5, 0.5)));
}

// Three quarters of a turn one way is a quarter the other way, so 3 * pi / 2 about z comes back as
// -pi / 2. Mapping the result back must still give the matrix it came from.
TEST(MultibodyRotations, LogMapFoldsTheAngleIntoZeroToPi) {
    struct Case {
        const char* what;
        Matrix3 R;
        Vector3 expected;
    };
    const Vector3 axis = Vector3(1, 2, -2).normalized();
    for (const Case& c : std::vector<Case>{
             {"identity", Matrix3::Identity(), Vector3::Zero()},
             {"three quarter turns about z", aboutZ(3 * pi / 2), Vector3(0, 0, -pi / 2)},
             {"a turn about an oblique axis", Eigen::AngleAxisd(2.5, axis).toRotationMatrix(), 2.5 * axis},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_LT((logMap(c.R) - c.expected).norm(), 1e-12) << logMap(c.R).transpose();
        EXPECT_LT((expMapRot(logMap(c.R)) - c.R).norm(), 1e-12);
    }
    // A quaternion of either sign is the same rotation.
    const Eigen::Quaterniond q(Eigen::AngleAxisd(1.0, axis));
    EXPECT_LT((rotationVector(Eigen::Quaterniond(-q.coeffs())) - axis).norm(), 1e-12);
    // A zero quaternion is no rotation and cannot be normalised; the result must be a zero vector,
    // not NaN.
    EXPECT_EQ(rotationVector(Eigen::Quaterniond(0, 0, 0, 0)), Vector3::Zero());
}

// The error is the first argument minus the second: 0.5 against 0.2 about z gives +0.3, so
// swapping them flips the sign.
TEST(MultibodyRotations, RotationErrorsAreTheRotationVectorsOfTheDifference) {
    const Matrix3 R = Eigen::AngleAxisd(0.7, Vector3(0, 1, 1).normalized()).toRotationMatrix();
    EXPECT_LT(rotationError(R, R).norm(), 1e-15);
    EXPECT_LT((rotationError(aboutZ(0.5), aboutZ(0.2)) - Vector3(0, 0, 0.3)).norm(), 1e-12);
    EXPECT_LT((angleAxisError(Vector3(0, 0, 0.5), Vector3(0, 0, 0.2)) - Vector3(0, 0, 0.3)).norm(), 1e-12);

    EXPECT_EQ(multipleAngleAxisError(VectorX(), VectorX()).size(), 0);
    // Rotation vectors are stacked three numbers at a time. Here the first pair differs by 0.3
    // about z and the second by 0.4 about x.
    VectorX A(6), B(6);
    A << 0, 0, 0.5, 0.4, 0, 0;
    B << 0, 0, 0.2, 0, 0, 0;
    VectorX expected(6);
    expected << 0, 0, 0.3, 0.4, 0, 0;
    EXPECT_LT((multipleAngleAxisError(A, B) - expected).norm(), 1e-12);
    // A shorter B reads as zeros, and is never read past its end.
    EXPECT_LT((multipleAngleAxisError(A, B.head(3)) - expected).norm(), 1e-12);
}

// The elements are 1 to 16 in storage order. The fourth column starts at offset 12, so its first
// element is 13.
TEST(MultibodyRotations, ConversionsCopyElementByElement) {
    Math::Matrix4<double> m;
    for (int i = 0; i < 16; ++i)
        m.data()[i] = i + 1;
    const Eigen::Matrix4d e = toEigenMatrix(m);
    EXPECT_EQ(e(1, 0), 2.0) << "column-major on both sides";
    EXPECT_EQ(e(0, 3), 13.0);
    EXPECT_EQ(toQvMatrix(e), m);
    EXPECT_EQ(toEigenVector(Math::Vector4<double>{1, 2, 3, 4}), Vector3(1, 2, 3));
    EXPECT_EQ(toQvVector(toEigenVector(Math::Vector3<double>{1, 2, 3})), (Math::Vector3<double>{1, 2, 3}));
    // This quaternion takes the vector part first and then the scalar. Eigen stores x, y, z, w
    // too, but its four-number constructor takes w first, which is easy to mix up in a conversion.
    const Math::Quaternion<double> q{{0.1, 0.2, 0.3}, 0.9};
    const Eigen::Quaterniond eq = toEigenQuaternion(q);
    EXPECT_EQ(eq.coeffs(), Eigen::Vector4d(0.1, 0.2, 0.3, 0.9));
    EXPECT_EQ(toQvQuaternion(eq).vector(), q.vector());
    EXPECT_EQ(toQvQuaternion(eq).scalar(), q.scalar());
}

} // namespace
