// Reduced-coordinate multibody trees: bodies linked by joints into a graph, the tree made from it with a free root
// joint, and a configuration of that tree.
//
// Conventions the dynamics rely on:
// - Each body is kept in the frame of its inbound joint's child side (the tree re-expresses the inertia given to
//   the graph), so bodyPosW is that joint frame's pose, not the frame the body was described in.
// - Joint parameters: a spherical joint holds a unit quaternion [w, x, y, z] whose rotation takes the child-side
//   joint frame into the parent-side one; the free joint holds [w, x, y, z, px, py, pz] with the translation in the
//   predecessor's coordinates.
// - Joint velocities (alpha) and accelerations (alphaD) are in the successor's coordinates: the angular velocity for
//   a spherical joint, [angular; linear] for the free joint. Degrees of freedom follow the joint order, root first.
// - gravity is the negated gravitational acceleration; force holds world-frame spatial forces per body, couple first.
#pragma once

#include "physics/multibody/spatial.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Quorvel::Multibody {

struct Body {
    RBInertia inertia;
    std::string name;
};

struct Joint {
    enum class Type { kFree, kSpherical };
    Type type{Type::kSpherical};
    std::string name;

    int dof() const { return type == Type::kFree ? 6 : 3; }
    int params() const { return type == Type::kFree ? 7 : 4; }
    // The joint's motion subspace, constant in the successor's coordinates.
    Eigen::Matrix<double, 6, Eigen::Dynamic> motionSubspace() const;
    // X from the parent-side joint frame to the child-side one at the parameters.
    PTransform pose(const std::vector<double>& q) const;
    std::vector<double> zeroParams() const;
};

struct MultiBody {
    std::vector<Body> bodies;
    // joints[i] is body i's inbound joint; parents[i] its predecessor, -1 for the root.
    std::vector<Joint> joints;
    std::vector<int> parents;
    // From the predecessor's frame (the world for the root) to the parent side of joint i.
    std::vector<PTransform> transforms;
    std::vector<int> jointPosInParam;
    std::vector<int> jointPosInDof;
    int nrParams{0};
    int nrDof{0};

    std::optional<int> jointIndexByName(const std::string& name) const;
    std::optional<int> bodyIndexByName(const std::string& name) const;
    double totalMass() const;
};

class MultiBodyGraph {
public:
    explicit MultiBodyGraph(std::string rootJointName = "Root") : _rootJointName{std::move(rootJointName)} {}

    void addBody(Body body);
    void addJoint(Joint joint);
    // Joins the two bodies with the joint, each transform from the body's frame to the joint's frame.
    // std::out_of_range when a body or the joint is missing.
    void linkBodies(const std::string& parent, const PTransform& toJointFromParent, const std::string& child,
                    const PTransform& toJointFromChild, const std::string& joint);
    // The tree hanging from the root body, bodies in depth-first pre-order, with a free root joint placed at
    // rootPlacement in the world and the root body's frame at rootFrame from it. std::invalid_argument for an
    // unknown root, a loop, or a body not reached from the root.
    MultiBody makeMultiBody(const std::string& root, const PTransform& rootPlacement = PTransform::identity(),
                            const PTransform& rootFrame = PTransform::identity()) const;

    std::size_t nrBodies() const { return _bodies.size(); }
    std::size_t nrJoints() const { return _joints.size(); }

private:
    struct Link {
        std::string joint;
        std::string other;
        PTransform toJointFromThis;
        PTransform toJointFromOther;
    };
    std::string _rootJointName;
    std::unordered_map<std::string, Body> _bodies;
    std::unordered_map<std::string, Joint> _joints;
    std::unordered_map<std::string, std::vector<Link>> _links;
};

struct MultiBodyConfig {
    MultiBodyConfig() = default;
    // The zero configuration of the tree: identity rotations, zero translations, velocities, accelerations, torques
    // and forces, every pose the identity.
    explicit MultiBodyConfig(const MultiBody& mb);
    void zero(const MultiBody& mb);

    std::vector<std::vector<double>> q;
    std::vector<std::vector<double>> alpha;
    std::vector<std::vector<double>> alphaD;
    std::vector<std::vector<double>> jointTorque;
    std::vector<Vector6> force;
    std::vector<PTransform> jointConfig;
    std::vector<PTransform> parentToSon;
    std::vector<PTransform> bodyPosW;
    // Body velocities and accelerations at the body's origin in its own coordinates; bodyVelW in world axes.
    std::vector<Vector6> bodyVelB;
    std::vector<Vector6> bodyVelW;
    std::vector<Vector6> bodyAccB;
    Vector3 gravity{0.0, 9.81, 0.0};
};

// The per-joint vectors flattened in degree-of-freedom order, and back.
VectorX dofVector(const MultiBody& mb, const std::vector<std::vector<double>>& perJoint);
void setDofVector(const MultiBody& mb, const VectorX& values, std::vector<std::vector<double>>& perJoint);

} // namespace Quorvel::Multibody
