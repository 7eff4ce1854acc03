// The multibody tree's dynamics against what they must satisfy whatever the tree: H symmetric positive definite
// and giving the kinetic energy of the body velocities; forward dynamics undone by inverse dynamics; a free body
// falling at g; the centre-of-mass Jacobian and the centroidal momentum matrix, and their derivatives, against
// finite differences of the forward kinematics along the joint velocities.
#include "physics/multibody/dynamics.h"
#include "physics/multibody/rotations.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Quorvel::Multibody;

// Four normal draws, normalised, give a unit quaternion with no preferred direction, so all
// rotations are equally likely.
Matrix3 randomRotation(std::mt19937& rng) {
    std::normal_distribution<double> n;
    return Eigen::Quaterniond(n(rng), n(rng), n(rng), n(rng)).normalized().toRotationMatrix();
}

Vector3 randomVector(std::mt19937& rng, double size = 1.0) {
    std::uniform_real_distribution<double> u(-size, size);
    return {u(rng), u(rng), u(rng)};
}

// A body takes its mass, its first moment m * c and its inertia about the body's origin, not about
// the centre of mass, so the principal moments are turned and shifted by inertiaToOrigin first.
// Mass and moments are drawn positive, on which the positive definite mass matrix depends.
Body randomBody(std::mt19937& rng, const std::string& name) {
    std::uniform_real_distribution<double> u(0.5, 3.0);
    const double m = u(rng);
    const Vector3 c = randomVector(rng, 0.3);
    const Vector3 principal(u(rng) * 0.1, u(rng) * 0.1, u(rng) * 0.1);
    return {{m, m * c, inertiaToOrigin(principal, m, c, randomRotation(rng))}, name};
}

PTransform randomTransform(std::mt19937& rng) {
    return {randomRotation(rng), randomVector(rng, 0.5)};
}

// A root with two branches, 0 > 1 > 2 and 0 > 3 > 4, every frame and inertia arbitrary.
MultiBody branchedTree(std::mt19937& rng) {
    MultiBodyGraph graph;
    for (int i = 0; i < 5; ++i)
        graph.addBody(randomBody(rng, std::to_string(i)));
    // The bodies are added before this loop because linking an unknown name throws. Each body but
    // the root has one parent, so naming a joint after its child keeps the names unique: "j3"
    // joins 0 and 3.
    for (const auto& [parent, child] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 3}, {3, 4}}) {
        graph.addJoint({Joint::Type::kSpherical, "j" + std::to_string(child)});
        graph.linkBodies(std::to_string(parent), randomTransform(rng), std::to_string(child), randomTransform(rng),
                         "j" + std::to_string(child));
    }
    return graph.makeMultiBody("0", randomTransform(rng), randomTransform(rng));
}

// Fills positions, velocities, accelerations, torques and body forces with random values. It does
// not update the body transforms or velocities; the caller runs the forward passes afterwards.
void randomise(const MultiBody& mb, MultiBodyConfig& mbc, std::mt19937& rng) {
    std::normal_distribution<double> n;
    for (std::size_t i = 0; i < mb.joints.size(); ++i) {
        // Both joint types used here begin with a unit quaternion stored as w, x, y, z. Only the
        // free root has entries from index 4 on, its position.
        const Eigen::Quaterniond q = Eigen::Quaterniond(n(rng), n(rng), n(rng), n(rng)).normalized();
        mbc.q[i][0] = q.w();
        mbc.q[i][1] = q.x();
        mbc.q[i][2] = q.y();
        mbc.q[i][3] = q.z();
        for (std::size_t k = 4; k < mbc.q[i].size(); ++k)
            mbc.q[i][k] = n(rng);
        for (auto* values : {&mbc.alpha[i], &mbc.alphaD[i], &mbc.jointTorque[i]})
            for (double& v : *values)
                v = n(rng);
        mbc.force[i] = spatial(randomVector(rng), randomVector(rng));
    }
}

// One explicit Euler step of the joint parameters along alpha (the quaternion renormalised).
MultiBodyConfig stepped(const MultiBody& mb, MultiBodyConfig mbc, double h) {
    // The configuration came in by value, so the caller's stays as it was and can be stepped both
    // ways, by h and by -h. The step is only first-order, but its h * h error is the same in both
    // directions and cancels in a central difference.
    for (std::size_t i = 0; i < mb.joints.size(); ++i) {
        std::vector<double>& q = mbc.q[i];
        const Eigen::Quaterniond rotation(q[0], q[1], q[2], q[3]);
        const Vector3 w(mbc.alpha[i][0], mbc.alpha[i][1], mbc.alpha[i][2]);
        // The rate of a quaternion is half of q times (0, w). The velocity stands on the right
        // because it is given in the joint's own axes; the half is applied in the next line.
        Eigen::Quaterniond rate = rotation * Eigen::Quaterniond(0.0, w.x(), w.y(), w.z());
        Eigen::Quaterniond next(rotation.coeffs() + 0.5 * h * rate.coeffs());
        next.normalize();
        if (mb.joints[i].type == Joint::Type::kFree) {
            const Vector3 v(mbc.alpha[i][3], mbc.alpha[i][4], mbc.alpha[i][5]);
            // The linear velocity is in the body's own axes too, so it is turned by the rotation
            // from before the step.
            const Vector3 p = Vector3(q[4], q[5], q[6]) + h * (rotation.toRotationMatrix() * v);
            q[4] = p.x();
            q[5] = p.y();
            q[6] = p.z();
        }
        q[0] = next.w();
        q[1] = next.x();
        q[2] = next.y();
        q[3] = next.z();
    }
    // The new positions need new body transforms, and after them new body velocities, although
    // alpha itself has not changed. The derivative tests read both at the stepped configurations.
    forwardKinematics(mb, mbc);
    forwardVelocity(mb, mbc);
    return mbc;
}

// Each seed gives another tree and another state of it. The fixture leaves the configuration with
// its transforms and velocities up to date, so a test can go straight to the dynamics.
class MultibodyDynamics : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        std::mt19937 rng(GetParam());
        mb = branchedTree(rng);
        mbc = MultiBodyConfig(mb);
        randomise(mb, mbc, rng);
        forwardKinematics(mb, mbc);
        forwardVelocity(mb, mbc);
    }
    MultiBody mb;
    MultiBodyConfig mbc;
};

// The free root has 6 degrees of freedom and each of the four spherical joints 3, which makes 18.
// The energy is found twice, as a quadratic form in the joint velocities and as a sum over bodies.
TEST_P(MultibodyDynamics, TheMassMatrixIsSymmetricPositiveDefiniteAndGivesTheKineticEnergy) {
    ASSERT_EQ(mb.nrDof, 6 + 4 * 3);
    ForwardDynamics fd(mb);
    fd.computeH(mb, mbc);
    const MatrixX& H = fd.H();
    EXPECT_LT((H - H.transpose()).norm(), 1e-12 * H.norm());
    // This solver reads only one triangle of the matrix, so it would not notice an asymmetric H;
    // the symmetry is therefore checked before it.
    Eigen::SelfAdjointEigenSolver<MatrixX> eigen(H);
    EXPECT_GT(eigen.eigenvalues().minCoeff(), 0.0);

    double energy = 0.0;
    for (std::size_t i = 0; i < mb.bodies.size(); ++i)
        energy += 0.5 * mbc.bodyVelB[i].dot(mb.bodies[i].inertia.matrix() * mbc.bodyVelB[i]);
    const VectorX alpha = dofVector(mb, mbc.alpha);
    EXPECT_NEAR(0.5 * alpha.dot(H * alpha), energy, 1e-10 * energy);
}

TEST_P(MultibodyDynamics, InverseDynamicsGivesBackTheTorquesForwardDynamicsWasGiven) {
    // The torques are copied out before the solve, so the comparison is with the input whatever
    // the solve does to the configuration.
    const VectorX torques = dofVector(mb, mbc.jointTorque);
    ForwardDynamics fd(mb);
    fd.forwardDynamics(mb, mbc);
    const VectorX back = inverseDynamics(mb, mbc);
    EXPECT_LT((back - torques).norm(), 1e-9 * torques.norm()) << back.transpose() << "\n" << torques.transpose();
    // C is what holds the tree still in its accelerations: the torques for alphaD = 0.
    setDofVector(mb, VectorX::Zero(mb.nrDof), mbc.alphaD);
    // With zero accelerations the H * alphaD term drops out and only C remains. The positions and
    // velocities have not changed since the forward solve, so its C still applies.
    EXPECT_LT((inverseDynamics(mb, mbc) - fd.C()).norm(), 1e-12 * fd.C().norm());
}

// The Jacobian is checked by the velocity it gives, and its derivative by differencing the whole
// matrix along the motion. With h = 1e-6 the rounding error is about 1e-16 / 1e-6 = 1e-10, well
// below the tolerances.
TEST_P(MultibodyDynamics, TheCentreOfMassJacobianAndItsDerivativeMatchFiniteDifferences) {
    const double h = 1e-6;
    const MultiBodyConfig ahead = stepped(mb, mbc, h), behind = stepped(mb, mbc, -h);
    CoMJacobian J, Jahead, Jbehind;
    J.compute(mb, mbc);
    Jahead.compute(mb, ahead);
    Jbehind.compute(mb, behind);
    const VectorX alpha = dofVector(mb, mbc.alpha);
    const Vector3 velocity = (computeCoM(mb, ahead) - computeCoM(mb, behind)) / (2 * h);
    EXPECT_LT((J.jacobian * alpha - velocity).norm(), 1e-6 * velocity.norm());
    EXPECT_LT((computeCoMVelocity(mb, mbc) - velocity).norm(), 1e-6 * velocity.norm());
    const MatrixX derivative = (Jahead.jacobian - Jbehind.jacobian) / (2 * h);
    EXPECT_LT((J.jacobianDot - derivative).norm(), 1e-5 * derivative.norm());
}

TEST_P(MultibodyDynamics, TheCentroidalMomentumMatrixAndItsDerivativeMatchTheBodiesMomentaAndFiniteDifferences) {
    // The matrix depends on the centre of mass and its velocity, so both are computed from the
    // same configuration that is passed in. Reusing those of the unstepped one would spoil the
    // difference below.
    const auto matrixAt = [this](const MultiBodyConfig& config) {
        CentroidalMomentumMatrix A;
        A.compute(mb, config, computeCoM(mb, config), computeCoMVelocity(mb, config));
        return A;
    };
    const CentroidalMomentumMatrix A = matrixAt(mbc);
    const Vector6 momentum = A.matrix * dofVector(mb, mbc.alpha);

    // The same momentum summed body by body from their world motion about the centre of mass.
    const Vector3 com = computeCoM(mb, mbc);
    Vector3 angularSum = Vector3::Zero(), linearSum = Vector3::Zero();
    for (std::size_t i = 0; i < mb.bodies.size(); ++i) {
        const RBInertia& I = mb.bodies[i].inertia;
        // E turns world axes into body axes, so its transpose brings body vectors to the world.
        const Matrix3 R = mbc.bodyPosW[i].E.transpose();
        const Vector3 c = mbc.bodyPosW[i].pointFrom(I.centre());
        const Vector3 w = R * angular(mbc.bodyVelB[i]);
        // The body velocity is that of the body's origin; the cross product moves it to the body's
        // centre of mass before it is turned to the world.
        const Vector3 cDot = R * (linear(mbc.bodyVelB[i]) + angular(mbc.bodyVelB[i]).cross(I.centre()));
        // The parallel axis theorem backwards, from the origin to the centre. For a mass of 2 and
        // a centre at (0, 0.1, 0) it takes 0.02 off the moments about x and z and nothing off the
        // one about y.
        const Matrix3 aboutCentre = I.inertia - I.mass * skew(I.centre()) * skew(I.centre()).transpose();
        linearSum += I.mass * cDot;
        // The angular momentum about the common centre is that of the body's centre moving around
        // it plus that of the body's own spin.
        angularSum += (c - com).cross(I.mass * cDot) + R * aboutCentre * R.transpose() * w;
    }
    EXPECT_LT((linear(momentum) - linearSum).norm(), 1e-10 * linearSum.norm());
    EXPECT_LT((linear(momentum) - mb.totalMass() * computeCoMVelocity(mb, mbc)).norm(), 1e-10 * linearSum.norm());
    EXPECT_LT((angular(momentum) - angularSum).norm(), 1e-10 * angularSum.norm());

    const double h = 1e-6;
    const MatrixX derivative = (matrixAt(stepped(mb, mbc, h)).matrix - matrixAt(stepped(mb, mbc, -h)).matrix) / (2 * h);
    EXPECT_LT((A.matrixDot - derivative).norm(), 1e-5 * derivative.norm());
}

INSTANTIATE_TEST_SUITE_P(Configurations, MultibodyDynamics, ::testing::Values(1u, 2u, 3u, 4u));

// A lone free body at rest, its centre of mass off its origin and its axes turned: it falls at g without turning,
// which its joint acceleration (in its own axes) states as E g; gravity is the negated acceleration.
TEST(MultibodyFreeBody, FallsAtGravityWithoutTurning) {
    std::mt19937 rng(7);
    MultiBodyGraph graph;
    graph.addBody(randomBody(rng, "body"));
    const MultiBody mb = graph.makeMultiBody("body");
    MultiBodyConfig mbc(mb);
    const Eigen::Quaterniond q = Eigen::Quaterniond(randomRotation(rng));
    // The order is the quaternion as w, x, y, z and then the position. The velocities are left as
    // the configuration was built.
    mbc.q[0] = {q.w(), q.x(), q.y(), q.z(), 1.0, 2.0, 3.0};
    mbc.gravity = Vector3(0.0, 9.81, 0.0);
    forwardKinematics(mb, mbc);
    forwardVelocity(mb, mbc);
    ForwardDynamics fd(mb);
    fd.forwardDynamics(mb, mbc);
    const Vector6 alphaD = dofVector(mb, mbc.alphaD);
    EXPECT_LT(angular(alphaD).norm(), 1e-12);
    EXPECT_LT((linear(alphaD) - mbc.bodyPosW[0].E * Vector3(0.0, -9.81, 0.0)).norm(), 1e-12);
}

// The failed link must leave the joint "ab" usable, since it is linked properly just after. The
// same graph is built from repeatedly as links are added: a, b and c in a chain give 6 + 2 * 3 =
// 12, and closing c to a must then be refused.
TEST(MultibodyGraph, MissingBodiesAndLoopsAreRefused) {
    MultiBodyGraph graph;
    for (const char* name : {"a", "b", "c"})
        graph.addBody({{1.0, Vector3::Zero(), Matrix3::Identity()}, name});
    for (const char* name : {"ab", "bc", "ca"})
        graph.addJoint({Joint::Type::kSpherical, name});
    EXPECT_THROW(graph.linkBodies("a", {}, "missing", {}, "ab"), std::out_of_range);
    EXPECT_THROW(graph.makeMultiBody("missing"), std::invalid_argument);
    graph.linkBodies("a", {}, "b", {}, "ab");
    EXPECT_THROW(graph.makeMultiBody("a"), std::invalid_argument) << "c is not reached";
    graph.linkBodies("b", {}, "c", {}, "bc");
    EXPECT_EQ(graph.makeMultiBody("a").nrDof, 12);
    graph.linkBodies("c", {}, "a", {}, "ca");
    EXPECT_THROW(graph.makeMultiBody("a"), std::invalid_argument) << "a loop";
}

} // namespace
