/*
 * Fixes the behaviour of the vector, angle, matrix and quaternion types and of fuzzyEqual. The
 * tests settle the conventions the types share: column-major storage, right-handed turns, and
 * products that apply the right operand first. Results that are exact in binary are compared with
 * EXPECT_EQ, rounded ones with a tolerance, and matrix products and normal matrices bit for bit.
 * Larger groups of inputs sit in parameter tables, whose names become the test names.
 */
#include <quorvel/math/angle.h>
#include <quorvel/math/fuzzy.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace {

using namespace Quorvel::Math;
using QvTest::near;

constexpr double kHalfSqrt2 = 0.70710678118654752440;

TEST(Vector, ConstructorsAxesAndScales) {
    EXPECT_EQ(Vector3d{}, Vector3d(0.0, 0.0, 0.0));
    // A single value fills every component, whereas xScale and zScale below put 1 in the others so
    // that those axes stay unscaled.
    EXPECT_EQ(Vector3d{2.0}, Vector3d(2.0, 2.0, 2.0));
    EXPECT_EQ(Vector3d::xAxis(), Vector3d(1.0, 0.0, 0.0));
    EXPECT_EQ(Vector3d::yAxis(2.0), Vector3d(0.0, 2.0, 0.0));
    EXPECT_EQ(Vector3d::zAxis(), Vector3d(0.0, 0.0, 1.0));
    EXPECT_EQ(Vector3d::xScale(3.0), Vector3d(3.0, 1.0, 1.0));
    EXPECT_EQ(Vector3d::zScale(3.0), Vector3d(1.0, 1.0, 3.0));
    EXPECT_EQ(Vector4d(Vector3d{1.0, 2.0, 3.0}, 4.0).xyz(), Vector3d(1.0, 2.0, 3.0));
    // These floats are exact in binary, so widening them to double must not change them.
    EXPECT_EQ(Vector3d(Vector3f{0.5f, 1.5f, -2.0f}), Vector3d(0.5, 1.5, -2.0));

    Vector3d v{1.0, 2.0, 3.0};
    // The named accessor, the index and data() all reach the same storage, so a write through one
    // is read back through another.
    v.y() = 7.0;
    v[2] = 8.0;
    EXPECT_EQ(v, Vector3d(1.0, 7.0, 8.0));
    EXPECT_EQ(v.data()[1], 7.0);
}

TEST(Vector, ArithmeticProductsAndLength) {
    const Vector3d a{1.0, 2.0, 3.0};
    const Vector3d b{4.0, 5.0, 6.0};
    EXPECT_EQ(a + b, Vector3d(5.0, 7.0, 9.0));
    EXPECT_EQ(b - a, Vector3d(3.0, 3.0, 3.0));
    // Vector times vector works component by component; dot and cross are separate functions.
    EXPECT_EQ(a * b, Vector3d(4.0, 10.0, 18.0));
    EXPECT_EQ(b / a, Vector3d(4.0, 2.5, 2.0));
    EXPECT_EQ(2.0 * a, Vector3d(2.0, 4.0, 6.0));
    EXPECT_EQ(a / 2.0, Vector3d(0.5, 1.0, 1.5));
    EXPECT_EQ(6.0 / a, Vector3d(6.0, 3.0, 2.0));
    EXPECT_EQ(-a, Vector3d(-1.0, -2.0, -3.0));
    EXPECT_EQ(dot(a, b), 32.0);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(cross(a, b), Vector3d(-3.0, 6.0, -3.0));
    EXPECT_EQ(cross(Vector3d::xAxis(), Vector3d::yAxis()), Vector3d::zAxis());
    EXPECT_EQ(Vector3d(3.0, 4.0, 0.0).length(), 5.0);
    EXPECT_EQ(Vector3d(3.0, 4.0, 0.0).lengthSquared(), 25.0);
    EXPECT_TRUE(near(Vector3d(3.0, 4.0, 0.0).normalized(), Vector3d(0.6, 0.8, 0.0), 1e-15));
    // The length is zero and 0 / 0 is not-a-number; normalized() does not guard against it, so
    // callers must.
    EXPECT_TRUE(std::isnan(Vector3d{}.normalized().x()));
}

TEST(Vector, IntegerDivisionTruncatesTowardZero) {
    // -7 / 2 gives -3, where rounding down would give -4; likewise -9 / 4 gives -2, not -3.
    EXPECT_EQ(Vector2i(7, -7) / 2, Vector2i(3, -3));
    EXPECT_EQ(Vector2i(9, -9) / Vector2i(2, 4), Vector2i(4, -2));
}

TEST(Angle, ConversionsAndArithmetic) {
    // Constructing one unit from the other converts the value, here 180 degrees to pi, rather than
    // relabelling the number.
    EXPECT_DOUBLE_EQ(double(Rad<double>{Deg<double>{180.0}}), pi<double>());
    EXPECT_DOUBLE_EQ(double(Deg<double>{Rad<double>{piHalf<double>()}}), 90.0);
    EXPECT_EQ(double(Rad<double>{1.0} + Rad<double>{0.5}), 1.5);
    EXPECT_EQ(double(Rad<double>{1.0} * 3.0), 3.0);
    // Dividing an angle by an angle cancels the unit and leaves a plain number.
    EXPECT_EQ(Rad<double>{3.0} / Rad<double>{1.5}, 2.0);
    EXPECT_LT(Deg<double>{10.0}, Deg<double>{20.0});
    EXPECT_FLOAT_EQ(float(Rad<float>{Deg<float>{90.0f}}), piHalf<float>());
}

TEST(Matrix, IdentityAndColumnMajorStorage) {
    // A default-constructed matrix is the identity, not zero; an empty matrix has to be asked for
    // with zero().
    EXPECT_EQ(Matrix4d{}, Matrix4d::fromDiagonal(Vector4d{1.0}));
    const Matrix4d zero = Matrix4d::zero();
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(zero.data()[i], 0.0);

    const Matrix4d t = Matrix4d::translation({1.0, 2.0, 3.0});
    // The first index picks the column, so the translation sits in column 3 and data() holds it
    // from 3 * 4 = 12 onwards. Swapping the indices reads the bottom row instead, which is zero
    // here.
    EXPECT_EQ(t[3][0], 1.0);
    EXPECT_EQ(t[0][3], 0.0);
    EXPECT_EQ(t.data()[12], 1.0);
    EXPECT_EQ(t.data()[13], 2.0);
    EXPECT_EQ(t.data()[14], 3.0);
    EXPECT_EQ(t.data()[15], 1.0);
    EXPECT_EQ(t.translation(), Vector3d(1.0, 2.0, 3.0));
    // A row gathers one element from each column, so row 0 ends with the X translation;
    // transposing turns that row into column 0.
    EXPECT_EQ(t.row(0), Vector4d(1.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(t.transposed()[0], Vector4d(1.0, 0.0, 0.0, 1.0));
}

TEST(Matrix, ProductAppliesRightOperandFirst) {
    const Matrix4d translate = Matrix4d::translation({1.0, 0.0, 0.0});
    const Matrix4d turn = Matrix4d::rotationZ(Rad<double>{piHalf<double>()});
    const Vector3d p{1.0, 0.0, 0.0};
    // Turn first: (1, 0, 0) -> (0, 1, 0), then move to (1, 1, 0).
    EXPECT_TRUE(near((translate * turn).transformPoint(p), Vector3d(1.0, 1.0, 0.0), 1e-15));
    // Move first: (2, 0, 0), then turn to (0, 2, 0).
    EXPECT_TRUE(near((turn * translate).transformPoint(p), Vector3d(0.0, 2.0, 0.0), 1e-15));
    EXPECT_EQ(translate.transformPoint({1.0, 1.0, 1.0}), Vector3d(2.0, 1.0, 1.0));
    // A direction has w = 0, which cancels the translation column, while a point has w = 1 and
    // moves. The four-component product below shows the same with w written out.
    EXPECT_EQ(translate.transformVector({1.0, 1.0, 1.0}), Vector3d(1.0, 1.0, 1.0));
    EXPECT_EQ(translate * Vector4d(1.0, 1.0, 1.0, 0.0), Vector4d(1.0, 1.0, 1.0, 0.0));
}

// Equal bit for bit, any NaN matching any NaN: the compiler may hand either NaN operand of a sum on, so the
// payload of a NaN result is not fixed by the order of the terms.
template <std::size_t N> bool sameBits(const Vector<N, double>& a, const Vector<N, double>& b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i]))
            continue;
        // Comparing the bits tells -0.0 from 0.0, which the == operator treats as equal.
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]))
            return false;
    }
    return true;
}

// Element (r, c) of a * b as the terms over the columns of a, summed from the left: the order every product
// must keep, so that the same inputs give the same bits whatever form the product takes.
template <std::size_t N> Matrix<N, double> productByTerms(const Matrix<N, double>& a, const Matrix<N, double>& b) {
    Matrix<N, double> result;
    for (std::size_t c = 0; c < N; ++c)
        for (std::size_t r = 0; r < N; ++r) {
            // The sum starts with the first term, not with 0.0: adding -0.0 to 0.0 gives 0.0 and
            // would lose the sign of a negative zero.
            double sum = a[0][r] * b[c][0];
            for (std::size_t k = 1; k < N; ++k)
                sum = sum + a[k][r] * b[c][k];
            result[c][r] = sum;
        }
    return result;
}

TEST(Matrix, ProductsSumTheirTermsInColumnOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Terms of very different size, so that any other order of the sums rounds differently; signed zeros,
    // infinities and NaNs, so that the non-finite cases keep their results too.
    const Matrix4d table[] = {
        Matrix4d::translation({1.0, -2.0, 3.0}) * Matrix4d::rotation(Rad<double>{0.7}, Vector3d{1.0, 2.0, 2.0} / 3.0),
        {{1e16, 1.0, -1e-16, 3.0}, {-1.0, 1e16, 7.0, -0.1}, {0.3, -1e16, 1.0, 1e-300}, {1e300, 2.0, -3.0, 1.0}},
        {{0.1, 0.2, 0.3, 0.4}, {-0.5, 0.6, -0.7, 0.8}, {0.9, -1.1, 1.3, -1.7}, {1.9, 2.3, -2.9, 3.1}},
        {{-0.0, 0.0, -0.0, 0.0}, {0.0, -0.0, 0.0, -0.0}, {-0.0, -0.0, 0.0, 0.0}, {0.0, 0.0, -0.0, -0.0}},
        {{inf, 1.0, 0.0, 0.0}, {0.0, -inf, 2.0, 0.0}, {1.0, 0.0, 0.0, nan}, {0.0, 0.0, 0.0, 1.0}},
        {{1.0, 2.0, 3.0, 4.0}, {2.0, 4.0, 6.0, 8.0}, {-1.0, 0.5, 0.25, 0.0}, {0.0, 0.0, 0.0, 0.0}},
    };
    // Every matrix meets every other in both orders, and itself. That also makes terms such as
    // 1e16 * 1e300, which overflow to infinity, and infinity * 0, which is not-a-number.
    for (const Matrix4d& a : table)
        for (const Matrix4d& b : table) {
            const Matrix4d product = a * b;
            const Matrix4d expected = productByTerms(a, b);
            for (std::size_t c = 0; c < 4; ++c) {
                EXPECT_TRUE(sameBits(product[c], expected[c]));
                // Multiplying one column at a time must give the same bits as the full product, so
                // callers can switch between the two forms.
                EXPECT_TRUE(sameBits(a * b[c], expected[c]));
            }
            // The 3x3 product is held to the same rule on the upper-left blocks, in case it takes
            // a different path from the 4x4 one.
            const Matrix3d a3 = a.rotationScaling(), b3 = b.rotationScaling();
            const Matrix3d product3 = a3 * b3;
            const Matrix3d expected3 = productByTerms(a3, b3);
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_TRUE(sameBits(product3[c], expected3[c]));
                EXPECT_TRUE(sameBits(a3 * b3[c], expected3[c]));
            }
        }
}

TEST(Matrix, Determinant) {
    // Upper triangular when read by rows: the determinant is the product of the diagonal.
    const Matrix4d triangular{{2.0, 0.0, 0.0, 0.0}, {1.0, 3.0, 0.0, 0.0}, {4.0, 5.0, 6.0, 0.0}, {7.0, 8.0, 9.0, 1.0}};
    // 2 * 3 * 6 * 1 = 36; the elements off the diagonal must not contribute.
    EXPECT_EQ(triangular.determinant(), 36.0);
    // Exchanging two columns of the identity flips the sign of the determinant, which is how a
    // mirroring matrix shows.
    const Matrix4d swapped{Vector4d::yAxis(), Vector4d::xAxis(), {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    EXPECT_EQ(swapped.determinant(), -1.0);
    EXPECT_EQ(Matrix3d(Vector3d{2.0, 0.0, 0.0}, Vector3d{0.0, 3.0, 0.0}, Vector3d{5.0, 7.0, 4.0}).determinant(), 24.0);
}

TEST(Matrix, InverseOfScaleAndTranslation) {
    const Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::scaling({2.0, 4.0, 8.0});
    // The scales become 1/2, 1/4 and 1/8, and the translation is negated and scaled by them: -1/2,
    // -2/4, -3/8. These fractions are exact in binary, so the comparison can be exact too.
    const Matrix4d expected{
        {0.5, 0.0, 0.0, 0.0}, {0.0, 0.25, 0.0, 0.0}, {0.0, 0.0, 0.125, 0.0}, {-0.5, -0.5, -0.375, 1.0}};
    EXPECT_EQ(m.inverted(), expected);
}

struct InverseCase {
    const char* name;
    Matrix4d m;
};

class MatrixInverse : public ::testing::TestWithParam<InverseCase> {};

TEST_P(MatrixInverse, ProductWithInverseIsIdentity) {
    const Matrix4d& m = GetParam().m;
    // Both orders are checked, since rounding affects them differently.
    EXPECT_TRUE(near(m * m.inverted(), Matrix4d{}, 1e-12));
    EXPECT_TRUE(near(m.inverted() * m, Matrix4d{}, 1e-12));
}

// The normal matrix is the inverse's block by the same operations, so it matches bit for bit, rounding and
// singular matrices included; a non-finite matrix gives not-a-numbers in the same places.
TEST_P(MatrixInverse, NormalMatrixIsTheInversesTransposedBlockExactly) {
    const Matrix4d& m = GetParam().m;
    // Besides the matrix itself, this tries columns of very different size, a singular matrix
    // whose first row is zeroed by the left-hand scale, and an infinite translation.
    for (const Matrix4d& each : {m, m * Matrix4d::scaling({1e-3, 3.0, 7e5}), Matrix4d::scaling({0.0, 1.0, 1.0}) * m,
                                 Matrix4d::translation({std::numeric_limits<double>::infinity(), 0.0, 0.0}) * m}) {
        const Matrix3d expected = each.inverted().transposed().rotationScaling();
        const Matrix3d got = each.invertedTransposedRotationScaling();
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t r = 0; r < 3; ++r)
                if (!std::isnan(expected[c][r]) || !std::isnan(got[c][r])) { // a not-a-number's sign means nothing
                    // A place is skipped when both sides are not-a-number. If just one is, the
                    // bits differ and the test fails, as it should.
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(got[c][r]), std::bit_cast<std::uint64_t>(expected[c][r]))
                        << "column " << c << " row " << r;
                }
    }
}

// The axis (1, 2, 2) / 3 has length 1, as a rotation axis must. The dense and perspective matrices
// have a bottom row other than (0, 0, 0, 1), so a shortcut for affine matrices would fail on them;
// the mirrored one has a negative determinant.
INSTANTIATE_TEST_SUITE_P(
    Matrices, MatrixInverse,
    ::testing::Values(
        InverseCase{"rigid", Matrix4d::translation({1.0, -2.0, 3.0}) *
                                 Matrix4d::rotation(Rad<double>{0.7}, Vector3d{1.0, 2.0, 2.0} / 3.0)},
        InverseCase{"sheared",
                    Matrix4d{{1.0, 0.0, 0.0, 0.0}, {0.8, 1.0, 0.0, 0.0}, {0.3, -0.4, 2.0, 0.0}, {5.0, 6.0, 7.0, 1.0}}},
        InverseCase{
            "dense",
            Matrix4d{{2.0, 1.0, 0.5, 0.25}, {-1.0, 3.0, 1.0, 0.5}, {0.0, 2.0, 4.0, -1.0}, {1.0, 0.0, -2.0, 3.0}}},
        InverseCase{"perspective", Matrix4d::perspectiveProjection(Rad<double>{1.0}, 2.0, 0.1, 100.0)},
        InverseCase{"mirrored", Matrix4d::scaling({-1.0, 2.0, 0.5}) * Matrix4d::rotationY(Rad<double>{-2.0})}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(Matrix, Inverse3x3) {
    const Matrix3d m{Vector3d{2.0, 1.0, 0.0}, Vector3d{-1.0, 3.0, 1.0}, Vector3d{0.5, 2.0, 4.0}};
    const Matrix3d product = m * m.inverted();
    EXPECT_TRUE(near(product, Matrix3d{}, 1e-14));
}

TEST(Matrix, InvertedRigidMatchesGeneralInverse) {
    const Matrix4d m =
        Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::rotation(Rad<double>{0.7}, Vector3d{1.0, 2.0, 2.0} / 3.0);
    // The input is a rotation and a translation without scale, the case where invertedRigid must
    // agree with the general inverse.
    EXPECT_TRUE(near(m.invertedRigid(), m.inverted(), 1e-14));
    EXPECT_TRUE(near(m.invertedRigid() * m, Matrix4d{}, 1e-14));
}

TEST(Matrix, RotationBuildersTurnRightHanded) {
    const Rad<double> quarter{piHalf<double>()};
    // The three turns follow the cycle X to Y to Z to X: about X, Y goes to Z; about Y, Z goes to
    // X; about Z, X goes to Y.
    EXPECT_TRUE(near(Matrix4d::rotationX(quarter).transformVector(Vector3d::yAxis()), Vector3d::zAxis(), 1e-15));
    EXPECT_TRUE(near(Matrix4d::rotationY(quarter).transformVector(Vector3d::zAxis()), Vector3d::xAxis(), 1e-15));
    EXPECT_TRUE(near(Matrix4d::rotationZ(quarter).transformVector(Vector3d::xAxis()), Vector3d::yAxis(), 1e-15));

    const Rad<double> angle{0.3};
    // The general axis form must reduce to the single-axis builders, signs included.
    EXPECT_TRUE(near(Matrix4d::rotation(angle, Vector3d::xAxis()), Matrix4d::rotationX(angle), 1e-16));
    EXPECT_TRUE(near(Matrix4d::rotation(angle, Vector3d::yAxis()), Matrix4d::rotationY(angle), 1e-16));
    EXPECT_TRUE(near(Matrix4d::rotation(angle, Vector3d::zAxis()), Matrix4d::rotationZ(angle), 1e-16));
}

TEST(Matrix, OrthogonalityAndReaders) {
    const Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::rotationZ(Rad<double>{piHalf<double>()}) *
                       Matrix4d::scaling({2.0, 3.0, 4.0});
    // scaling() reads column lengths. The rotation is applied after the scale and keeps those
    // lengths, so 2, 3 and 4 survive; column 0 is (2, 0, 0) turned to (0, 2, 0).
    EXPECT_TRUE(near(m.scaling(), Vector3d(2.0, 3.0, 4.0), 1e-15));
    EXPECT_TRUE(near(m.rotationScaling()[0], Vector3d(0.0, 2.0, 0.0), 1e-15));
    EXPECT_FALSE(Matrix4d::scaling({2.0, 3.0, 4.0}).isOrthogonal());
    // A translation fails as well: its last column is (1, 0, 0, 1), which does not have length 1.
    EXPECT_FALSE(Matrix4d::translation({1.0, 0.0, 0.0}).isOrthogonal());
    EXPECT_TRUE(Matrix4d{}.isOrthogonal());
    EXPECT_TRUE(Matrix4d::rotation(Rad<double>{0.7}, Vector3d{1.0, 2.0, 2.0} / 3.0).isOrthogonal());
}

TEST(Matrix, LookAtPlacesCameraLookingAlongMinusZ) {
    // The second argument is a target point, unlike the direction taken by the free lookAt
    // function. A camera on +Z facing the origin already looks along -Z, so no rotation is left.
    const Matrix4d front = Matrix4d::lookAt({0.0, 0.0, 5.0}, {}, Vector3d::yAxis());
    EXPECT_TRUE(near(front, Matrix4d::translation({0.0, 0.0, 5.0}), 1e-15));

    const Matrix4d side = Matrix4d::lookAt({5.0, 0.0, 0.0}, {}, Vector3d::yAxis());
    // The Z column points from the target back to the camera, +X here, and the X column is up x Z
    // = Y x X = -Z.
    EXPECT_TRUE(near(side[0].xyz(), Vector3d(0.0, 0.0, -1.0), 1e-15));
    EXPECT_TRUE(near(side[1].xyz(), Vector3d(0.0, 1.0, 0.0), 1e-15));
    EXPECT_TRUE(near(side[2].xyz(), Vector3d(1.0, 0.0, 0.0), 1e-15));
}

TEST(Matrix, PerspectiveProjectionWithHorizontalFieldOfView) {
    const Matrix4d p = Matrix4d::perspectiveProjection(Rad<double>{1.0}, 2.0, 0.1, 1000.0);
    // The angle is the full horizontal one, so x is scaled by 1 / tan(0.5) and y by the aspect
    // ratio 2 times that.
    EXPECT_DOUBLE_EQ(p[0][0], 1.0 / std::tan(0.5));
    EXPECT_DOUBLE_EQ(p[1][1], 2.0 / std::tan(0.5));
    // (far + near) / (near - far), and below it 2 * far * near / (near - far), where 2 * 1000 *
    // 0.1 = 200.
    EXPECT_DOUBLE_EQ(p[2][2], -1000.1 / 999.9);
    EXPECT_DOUBLE_EQ(p[3][2], -200.0 / 999.9);
    // This element copies -z into w, which makes the later division by w shrink distant points.
    EXPECT_EQ(p[2][3], -1.0);
    EXPECT_EQ(p[3][3], 0.0);

    // With an infinite far plane the finite formulas would divide infinity by infinity. The limits
    // are used instead: -1 and -2 * near = -0.2.
    const Matrix4d infinite =
        Matrix4d::perspectiveProjection(Rad<double>{1.0}, 2.0, 0.1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(infinite[2][2], -1.0);
    EXPECT_EQ(infinite[3][2], -0.2);
}

TEST(Matrix, OrthographicProjectionMapsNearAndFarToClipRange) {
    const Matrix4d p = Matrix4d::orthographicProjection({4.0, 2.0}, 1.0, 11.0);
    // The view is 4 by 2, so its corner (2, 1) maps to (1, 1). The camera looks along -Z: the near
    // plane is at z = -1 and maps to -1, the far plane at z = -11 and maps to 1.
    EXPECT_TRUE(near(p.transformPoint({2.0, 1.0, -1.0}), Vector3d(1.0, 1.0, -1.0), 1e-15));
    EXPECT_TRUE(near(p.transformPoint({-2.0, -1.0, -11.0}), Vector3d(-1.0, -1.0, 1.0), 1e-15));
}

TEST(Quaternion, RotationAndProductOrder) {
    const Quaterniond aboutZ = Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis());
    const Quaterniond aboutX = Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::xAxis());
    // The components use half the angle: a turn of 90 degrees holds the sine and cosine of 45
    // degrees.
    EXPECT_TRUE(near(aboutZ, Quaterniond{{0.0, 0.0, kHalfSqrt2}, kHalfSqrt2}, 1e-15));
    EXPECT_TRUE(near(aboutZ.transformVector(Vector3d::xAxis()), Vector3d::yAxis(), 1e-15));
    // (aboutZ * aboutX) turns about X first: Y -> Z, which Z leaves alone.
    EXPECT_TRUE(near((aboutZ * aboutX).transformVector(Vector3d::yAxis()), Vector3d::zAxis(), 1e-15));
    // (aboutX * aboutZ) turns about Z first: Y -> -X, which X leaves alone.
    EXPECT_TRUE(near((aboutX * aboutZ).transformVector(Vector3d::yAxis()), -Vector3d::xAxis(), 1e-15));
}

TEST(Quaternion, NonUnitQuaternionRotatesWithoutScaling) {
    // This quaternion has length 2, yet the vector must keep its length 3: transformVector has to
    // cancel the quaternion's own length.
    const Quaterniond doubled = 2.0 * Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis());
    EXPECT_TRUE(near(doubled.transformVector({3.0, 0.0, 0.0}), Vector3d(0.0, 3.0, 0.0), 1e-15));
    const Quaterniond scaledIdentity{{}, 2.0};
    EXPECT_EQ(scaledIdentity.transformVector({1.0, 2.0, 3.0}), Vector3d(1.0, 2.0, 3.0));
    // The inverse is the conjugate over the squared length, 2 / 4 = 0.5; the conjugate alone would
    // give 2.
    EXPECT_EQ(scaledIdentity.inverted(), (Quaterniond{{}, 0.5}));
    EXPECT_FALSE(scaledIdentity.isNormalized());
    EXPECT_TRUE(Quaterniond::rotation(Rad<double>{0.4}, Vector3d::yAxis()).isNormalized());
}

TEST(Quaternion, UnitQuaternionForms) {
    const Quaterniond q = Quaterniond::rotation(Rad<double>{0.9}, Vector3d{2.0, -1.0, 2.0} / 3.0);
    // For a unit quaternion the conjugate is already the inverse. The Normalized forms tested next
    // rely on that and match the general ones for unit input.
    EXPECT_TRUE(near(q * q.conjugated(), Quaterniond{}, 1e-16));
    EXPECT_TRUE(near(q.invertedNormalized(), q.inverted(), 1e-16));
    const Vector3d v{0.3, -1.2, 2.5};
    EXPECT_TRUE(near(q.transformVectorNormalized(v), q.transformVector(v), 1e-15));
    EXPECT_TRUE(near(q.toMatrix() * v, q.transformVector(v), 1e-15));

    const Quaterniond halfTurn = Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::yAxis());
    // At a half turn w is about zero, and the angle must still come back as pi, with the axis
    // intact.
    EXPECT_DOUBLE_EQ(double(halfTurn.angle()), pi<double>());
    EXPECT_TRUE(near(halfTurn.axis(), Vector3d::yAxis(), 1e-15));
}

TEST(Quaternion, ToMatrixOfQuarterTurn) {
    // Read by columns: X goes to Y, Y goes to -X, and Z stays.
    const Matrix3d m = Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis()).toMatrix();
    EXPECT_TRUE(near(m, Matrix3d{Vector3d{0.0, 1.0, 0.0}, Vector3d{-1.0, 0.0, 0.0}, Vector3d{0.0, 0.0, 1.0}}, 1e-15));
}

struct RoundTripCase {
    const char* name;
    Quaterniond q;
};

class QuaternionMatrixRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The cases reach every branch of the matrix conversion: positive trace, and each of the three largest diagonals.
TEST_P(QuaternionMatrixRoundTrip, FromMatrixOfToMatrixGivesTheRotationBack) {
    const Quaterniond& q = GetParam().q;
    Quaterniond back = Quaterniond::fromMatrix(q.toMatrix());
    // A quaternion and its negative are the same rotation, and the conversion may return either,
    // so the sign is matched before comparing.
    if (dot(back, q) < 0.0)
        back = -back;
    EXPECT_TRUE(near(back, q, 1e-15));
}

// The trace is 1 + 2 * cos(angle): 3 for the identity, -1 for the half turns, whose largest
// diagonal element is the one on their own axis. At 3 radians it is about -0.98 with a small but
// nonzero w, so all four components have to be recovered with their signs.
INSTANTIATE_TEST_SUITE_P(
    Rotations, QuaternionMatrixRoundTrip,
    ::testing::Values(RoundTripCase{"identity", Quaterniond{}},
                      RoundTripCase{"small", Quaterniond::rotation(Rad<double>{0.3}, Vector3d{0.0, 0.6, 0.8})},
                      RoundTripCase{"halfTurnX", Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::xAxis())},
                      RoundTripCase{"halfTurnY", Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::yAxis())},
                      RoundTripCase{"halfTurnZ", Quaterniond::rotation(Rad<double>{pi<double>()}, Vector3d::zAxis())},
                      RoundTripCase{"nearHalfTurn",
                                    Quaterniond::rotation(Rad<double>{3.0}, Vector3d{1.0, 2.0, 2.0} / 3.0)}),
    [](const auto& info) { return std::string{info.param.name}; });

struct BetweenCase {
    const char* name;
    Vector3d from;
    Vector3d to;
    Quaterniond expected;
};

class QuaternionBetween : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(QuaternionBetween, ShortestRotation) {
    const BetweenCase& c = GetParam();
    const Quaterniond q = Quaterniond::rotation(c.from, c.to);
    EXPECT_TRUE(near(q, c.expected, 1e-15));
    // The turned vector can be compared with c.to directly because the table holds unit vectors;
    // with other lengths the two would differ.
    EXPECT_TRUE(near(q.transformVector(c.from), c.to, 1e-15));
}

INSTANTIATE_TEST_SUITE_P(Directions, QuaternionBetween,
                         ::testing::Values(
                             BetweenCase{
                                 "quarter", Vector3d::xAxis(), Vector3d::yAxis(), {{0.0, 0.0, kHalfSqrt2}, kHalfSqrt2}},
                             BetweenCase{"same", Vector3d::xAxis(), Vector3d::xAxis(), Quaterniond{}},
                             // X is parallel to the direction, so the half turn is about Y x X = -Z.
                             BetweenCase{"opposite", Vector3d::xAxis(), -Vector3d::xAxis(), {{0.0, 0.0, -1.0}, 0.0}}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(Quaternion, ReflectionMirrorsInPlane) {
    const Quaterniond mirror = Quaterniond::reflection(Vector3d::zAxis());
    // Only the component along the given normal changes sign; the part lying in the plane stays.
    EXPECT_EQ(mirror.reflectVector({1.0, 2.0, 3.0}), Vector3d(1.0, 2.0, -3.0));
}

TEST(Quaternion, SlerpShortestPathTakesTheShorterArc) {
    const Quaterniond identity;
    const Quaterniond quarter = Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::zAxis());
    const Quaterniond eighth = Quaterniond::rotation(Rad<double>{0.25 * pi<double>()}, Vector3d::zAxis());
    EXPECT_TRUE(near(slerpShortestPath(identity, quarter, 0.5), eighth, 1e-15));

    // -quarter is the same rotation from the other hemisphere: the shorter arc still turns by +45 degrees.
    const Vector3d turned = slerpShortestPath(identity, -quarter, 0.5).transformVector(Vector3d::xAxis());
    // The dot product of the identity with -quarter is about -0.707. The negative sign marks the
    // longer arc, which slerpShortestPath avoids and slerp keeps.
    EXPECT_TRUE(near(turned, Vector3d(kHalfSqrt2, kHalfSqrt2, 0.0), 1e-15));
    // Plain slerp follows the arc as given: halfway along 270 degrees turns by -135 degrees.
    const Vector3d longWay = slerp(identity, -quarter, 0.5).transformVector(Vector3d::xAxis());
    EXPECT_TRUE(near(longWay, Vector3d(-kHalfSqrt2, -kHalfSqrt2, 0.0), 1e-15));

    // Between equal ends the arc has zero length, and the usual slerp weights would divide by a
    // sine of zero. Both functions must return the end itself.
    EXPECT_TRUE(near(slerpShortestPath(quarter, quarter, 0.3), quarter, 1e-16));
    EXPECT_TRUE(near(slerp(quarter, quarter, 0.3), quarter, 1e-16));
}

struct FuzzyCase {
    const char* name;
    double a;
    double b;
    bool equal;
};

class FuzzyDouble : public ::testing::TestWithParam<FuzzyCase> {};

TEST_P(FuzzyDouble, ComparesAbsoluteNearZeroAndRelativeElsewhere) {
    const FuzzyCase& c = GetParam();
    EXPECT_EQ(fuzzyEqual(c.a, c.b), c.equal);
    // The pair sits in the last component behind two equal ones, so a vector comparison that
    // stopped early would miss the difference.
    EXPECT_EQ(fuzzyEqual(Vector3d{1.0, 2.0, c.a}, Vector3d{1.0, 2.0, c.b}), c.equal);
}

// Against zero the limit is absolute: 1e-15 passes and 2e-14 does not. At 1e6 it scales with the
// values, so a gap of about 1e-9 passes while 1e-6 fails. Equal infinities need an exact test
// first, because their difference is not-a-number.
INSTANTIATE_TEST_SUITE_P(Pairs, FuzzyDouble,
                         ::testing::Values(FuzzyCase{"identical", 3.0, 3.0, true},
                                           FuzzyCase{"lastBit", 3.0, 3.000000000000001, true},
                                           FuzzyCase{"tinyAgainstZero", 0.0, 1e-15, true},
                                           FuzzyCase{"smallAgainstZero", 0.0, 2e-14, false},
                                           FuzzyCase{"largeRelativeTiny", 1e6, 1e6 * (1.0 + 1e-15), true},
                                           FuzzyCase{"largeRelativeSmall", 1e6, 1e6 + 1e-6, false},
                                           FuzzyCase{"infinities", std::numeric_limits<double>::infinity(),
                                                     std::numeric_limits<double>::infinity(), true},
                                           FuzzyCase{"nan", std::nan(""), std::nan(""), false}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(Fuzzy, FloatUsesItsOwnEpsilonAndIntegersAreExact) {
    // A gap of 1e-5 at 3 passes for float, though it would be far too large for double; 1e-3
    // fails.
    EXPECT_TRUE(fuzzyEqual(Vector3f{1.0f, 2.0f, 3.0f}, Vector3f{1.0f, 2.0f, 3.00001f}));
    EXPECT_FALSE(fuzzyEqual(Vector3f{1.0f, 2.0f, 3.0f}, Vector3f{1.0f, 2.0f, 3.001f}));
    EXPECT_FALSE(fuzzyEqual(Vector2i{1, 2}, Vector2i{1, 3}));
    // 1.0 + 2e-16 rounds to the next double above 1, so the two matrices really differ and exact
    // equality would fail.
    EXPECT_TRUE(fuzzyEqual(Matrix4d{}, Matrix4d::scaling(Vector3d{1.0 + 2e-16})));
    EXPECT_TRUE(fuzzyEqual(Quaterniond{}, Quaterniond{{0.0, 0.0, 1e-15}, 1.0}));
}

} // namespace
