// The conversions between the core's doubles and Bullet's floats: rounding, the pose of a scaled matrix and its
// quaternion branches, the mode maps and the entity in a user pointer.
#include "physics/bullet/bullet_conversion.h"

#include "foundation/math/conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

namespace {

// Compares component by component, sign included: q and -q are the same rotation, yet only the one
// written in the call passes.
void expectQuaternion(const btQuaternion& q, float x, float y, float z, float w) {
    EXPECT_NEAR(q.x(), x, 1e-6f);
    EXPECT_NEAR(q.y(), y, 1e-6f);
    EXPECT_NEAR(q.z(), z, 1e-6f);
    EXPECT_NEAR(q.w(), w, 1e-6f);
}

} // namespace

TEST(BulletConversion, ADoubleComesBackAsTheNearestFloat) {
    const double third = 1.0 / 3.0;
    // A third has no exact float, so the trip must change it. 1e-50 lies below the smallest
    // subnormal float, about 1.4e-45, and becomes zero.
    const Vector3d back = toQvVector(toBtVector3({third, -third, 1e-50}));
    EXPECT_EQ(back[0], double(float(third)));
    EXPECT_NE(back[0], third);
    EXPECT_EQ(back[1], -double(float(third)));
    EXPECT_EQ(back[2], 0.0);
    // Beyond the float range a component rounds to infinity rather than wrapping.
    EXPECT_TRUE(std::isinf(toBtVector3({1e300, 0, 0}).x()));
}

TEST(BulletConversion, PosesOfTheIdentityAScaledMatrixAndHalfTurns) {
    const btTransform identity = toBtPose(Matrix4d{}, 1.0);
    expectQuaternion(identity.getRotation(), 0, 0, 0, 1);
    EXPECT_EQ(identity.getOrigin(), btVector3(0, 0, 0));

    const Matrix4d rotation = Matrix4d::rotationZ(Math::Rad<double>(0.7));
    // The scaling stands rightmost, so it stretches the rotation's columns to length 2 and leaves
    // the translation at {1, 2, 3}. The quaternion must match that of the unscaled matrix, which
    // it can't unless the column lengths are divided out first.
    const Matrix4d scaled = Matrix4d::translation({1, 2, 3}) * rotation * Matrix4d::scaling({2, 2, 2});
    const btTransform pose = toBtPose(scaled, 0.5);
    const btTransform plain = toBtPose(Matrix4d::translation({1, 2, 3}) * rotation, 0.5);
    expectQuaternion(pose.getRotation(), plain.getRotation().x(), plain.getRotation().y(), plain.getRotation().z(),
                     plain.getRotation().w());
    // The second argument multiplies the origin alone: {1, 2, 3} times 0.5.
    EXPECT_EQ(pose.getOrigin(), btVector3(0.5f, 1.0f, 1.5f));

    // Each half turn takes another of the four branches.
    struct Case {
        Vector3d axis;
        float x, y, z;
    };
    // A half turn about X has the diagonal (1, -1, -1) and trace -1, so w is zero and can't serve
    // as the divisor; the largest diagonal element has to pick x, y or z instead. The identity
    // above, with trace 3, covers the branch on w.
    for (const Case& c : {Case{{1, 0, 0}, 1, 0, 0}, Case{{0, 1, 0}, 0, 1, 0}, Case{{0, 0, 1}, 0, 0, 1}}) {
        const btQuaternion q =
            toBtPose(Matrix4d::rotation(Math::Rad<double>(std::numbers::pi), c.axis), 1.0).getRotation();
        expectQuaternion(q, c.x, c.y, c.z, 0);
    }
}

TEST(BulletConversion, TransformsKeepTheirElements) {
    const Matrix4d m = Matrix4d::translation({1.0 / 3.0, 2, 3}) * Matrix4d::rotationX(Math::Rad<double>(0.25));
    const Matrix4d back = toQvMatrix(toBtTransform(m));
    // Exact equality holds only if the basis is copied as it is, without a detour through a
    // quaternion. btTransform stores no bottom row, so the way back has to supply 0, 0, 0, 1.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(back[column][row], double(float(m[column][row])));
    // The squared length is 4.14, far from one: normalising would bring w down to about 0.98.
    const Math::Quaterniond q{{0.1, 0.2, 0.3}, 2.0};
    const Math::Quaterniond qBack = toQvQuaternion(toBtQuaternion(q));
    EXPECT_EQ(qBack.w(), 2.0) << "no normalisation";
    EXPECT_EQ(qBack.x(), double(0.1f));
}

TEST(BulletConversion, ModesMapAsTheirNumbersSay) {
    struct ForceCase {
        std::int16_t mode;
        ForceMode expected;
    };
    // Numbers outside 0 to 3, negative ones too, fall to the same mode as 3.
    for (const ForceCase& c : {ForceCase{0, ForceMode::kForce}, ForceCase{1, ForceMode::kImpulse},
                               ForceCase{2, ForceMode::kVelocityChange}, ForceCase{3, ForceMode::kAcceleration},
                               ForceCase{7, ForceMode::kAcceleration}, ForceCase{-1, ForceMode::kAcceleration}})
        EXPECT_EQ(toForceMode(c.mode), c.expected) << c.mode;
    struct CombineCase {
        std::int32_t mode;
        CombineMode expected;
    };
    // Here too 3 shares its result with whatever is out of range, as 4 and -1 show.
    for (const CombineCase& c : {CombineCase{0, CombineMode::kAverage}, CombineCase{1, CombineMode::kMin},
                                 CombineCase{2, CombineMode::kMultiply}, CombineCase{3, CombineMode::kMax},
                                 CombineCase{4, CombineMode::kMax}, CombineCase{-1, CombineMode::kMax}})
        EXPECT_EQ(toCombineMode(c.mode), c.expected) << c.mode;
}

TEST(BulletConversion, EntitiesSurviveTheUserPointer) {
    // The ids reach up to all 32 bits set, so a sign extension or a lost top bit on the way would
    // show.
    for (const std::uint32_t id : {0u, 1u, 0x12345u, 0xfffffu, 0x7fffffffu, 0xffffffffu}) {
        const QvEntity entity{id};
        EXPECT_EQ(UserDataToEntity(EntityToUserData(entity)), entity);
    }
    // A null pointer reads as entity 0, an ordinary id, so comparing the result with QvNull
    // doesn't detect an unset user pointer.
    EXPECT_EQ(UserDataToEntity(nullptr), QvEntity{0});
    EXPECT_NE(UserDataToEntity(nullptr), QvNull);
}
