/*
 * Turns a graph of named bodies and joints into an indexed tree and sizes the state that goes with
 * it. Bodies and joints must be added before they are linked; makeMultiBody then walks the links
 * from a root and fills parallel arrays that share one index. The offsets recorded on that walk
 * let dofVector and setDofVector convert between per-joint and flat vectors.
 */
#include "physics/multibody/multibody.h"

#include <stdexcept>
#include <unordered_set>

namespace Quorvel::Multibody {

Eigen::Matrix<double, 6, Eigen::Dynamic> Joint::motionSubspace() const {
    if (type == Type::kFree)
        return Matrix6::Identity();
    // A spherical joint only turns, so its three columns fill the angular rows and leave the
    // linear ones zero.
    Eigen::Matrix<double, 6, Eigen::Dynamic> S = Eigen::Matrix<double, 6, 3>::Zero();
    S.topRows<3>().setIdentity();
    return S;
}

PTransform Joint::pose(const std::vector<double>& q) const {
    // Nothing is normalised here, so q must already hold a unit quaternion, and seven entries for
    // a free joint.
    const Eigen::Quaterniond rotation(q[0], q[1], q[2], q[3]);
    // The quaternion takes child coordinates to parent ones; the transform goes the other way,
    // hence the transpose.
    PTransform X{rotation.toRotationMatrix().transpose(), Vector3::Zero()};
    if (type == Type::kFree)
        X.r = Vector3(q[4], q[5], q[6]);
    return X;
}

std::vector<double> Joint::zeroParams() const {
    std::vector<double> q(static_cast<std::size_t>(params()), 0.0);
    // w = 1 gives the identity rotation; an all-zero quaternion would be no rotation at all.
    q[0] = 1.0;
    return q;
}

std::optional<int> MultiBody::jointIndexByName(const std::string& name) const {
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> MultiBody::bodyIndexByName(const std::string& name) const {
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].name == name)
            return static_cast<int>(i);
    return std::nullopt;
}

double MultiBody::totalMass() const {
    double mass = 0.0;
    for (const Body& body : bodies)
        mass += body.inertia.mass;
    return mass;
}

void MultiBodyGraph::addBody(Body body) {
    // The key is copied out first because the body is moved in the next call. Adding a name again
    // replaces the body and keeps its links.
    std::string name = body.name;
    _bodies.insert_or_assign(std::move(name), std::move(body));
}

void MultiBodyGraph::addJoint(Joint joint) {
    std::string name = joint.name;
    _joints.insert_or_assign(std::move(name), std::move(joint));
}

void MultiBodyGraph::linkBodies(const std::string& parent, const PTransform& toJointFromParent,
                                const std::string& child, const PTransform& toJointFromChild,
                                const std::string& joint) {
    // All three names are checked before either list is touched, so a throw leaves the links
    // unchanged.
    if (!_bodies.contains(parent) || !_bodies.contains(child) || !_joints.contains(joint))
        throw std::out_of_range("no body or joint named " + parent + ", " + child + " or " + joint);
    // Each end gets an entry with the transforms seen from its own side, so the tree can be rooted
    // at either body.
    _links[parent].push_back({joint, child, toJointFromParent, toJointFromChild});
    _links[child].push_back({joint, parent, toJointFromChild, toJointFromParent});
}

MultiBody MultiBodyGraph::makeMultiBody(const std::string& root, const PTransform& rootPlacement,
                                        const PTransform& rootFrame) const {
    const auto rootBody = _bodies.find(root);
    if (rootBody == _bodies.end())
        throw std::invalid_argument("no root body " + root);

    MultiBody mb;
    std::unordered_set<std::string> visited;
    struct Pending {
        std::string body;
        int parent;
        Joint joint;
        PTransform transform;
        // From the body's own frame to its model frame (the child side of its inbound joint).
        PTransform toModel;
        std::string cameFromJoint;
    };
    std::vector<Pending> stack{{root, -1, Joint{Joint::Type::kFree, _rootJointName}, rootPlacement, rootFrame, ""}};
    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        // The inbound joint is skipped below, so meeting a body twice means a second path to it,
        // including two joints between the same pair.
        if (!visited.insert(next.body).second)
            throw std::invalid_argument("the graph has a loop through " + next.body);
        // Numbered when popped, after its parent, so parents[i] < i holds and one forward pass can
        // go from root to leaves.
        const int index = static_cast<int>(mb.bodies.size());
        const Body& body = _bodies.at(next.body);
        mb.bodies.push_back({body.inertia.transformed(next.toModel), body.name});
        mb.joints.push_back(next.joint);
        mb.parents.push_back(next.parent);
        mb.transforms.push_back(next.transform);
        // Offsets are taken before the totals grow. The free root covers parameters 0-6 and
        // degrees of freedom 0-5, the first spherical joint starts at 7 and 6, the next at 11 and
        // 9.
        mb.jointPosInParam.push_back(mb.nrParams);
        mb.jointPosInDof.push_back(mb.nrDof);
        mb.nrParams += next.joint.params();
        mb.nrDof += next.joint.dof();

        const auto links = _links.find(next.body);
        if (links == _links.end())
            continue;
        // Links start from the body's own frame but the tree keeps its model frame, so each
        // outgoing transform first undoes toModel.
        const PTransform fromModel = next.toModel.inverse();
        // Pushed in reverse so that children come out in the order they were linked.
        for (auto link = links->second.rbegin(); link != links->second.rend(); ++link) {
            if (link->joint == next.cameFromJoint)
                continue;
            Joint joint = _joints.at(link->joint);
            stack.push_back({link->other, index, std::move(joint), link->toJointFromThis * fromModel,
                             link->toJointFromOther, link->joint});
        }
    }
    // Visited names all come from the graph, so equal counts mean that every body was reached.
    if (visited.size() != _bodies.size())
        throw std::invalid_argument("bodies not reached from " + root);
    return mb;
}

MultiBodyConfig::MultiBodyConfig(const MultiBody& mb) {
    zero(mb);
}

// Resizes everything to the tree and leaves gravity alone, so a value set earlier survives.
void MultiBodyConfig::zero(const MultiBody& mb) {
    const std::size_t n = mb.joints.size();
    q.resize(n);
    alpha.resize(n);
    alphaD.resize(n);
    jointTorque.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        q[i] = mb.joints[i].zeroParams();
        const auto dof = static_cast<std::size_t>(mb.joints[i].dof());
        alpha[i].assign(dof, 0.0);
        alphaD[i].assign(dof, 0.0);
        jointTorque[i].assign(dof, 0.0);
    }
    force.assign(n, Vector6::Zero());
    jointConfig.assign(n, PTransform::identity());
    parentToSon.assign(n, PTransform::identity());
    bodyPosW.assign(n, PTransform::identity());
    bodyVelB.assign(n, Vector6::Zero());
    bodyVelW.assign(n, Vector6::Zero());
    bodyAccB.assign(n, Vector6::Zero());
}

VectorX dofVector(const MultiBody& mb, const std::vector<std::vector<double>>& perJoint) {
    VectorX v = VectorX::Zero(mb.nrDof);
    // Short or missing joint entries stay zero and surplus ones are ignored.
    for (std::size_t i = 0; i < mb.joints.size() && i < perJoint.size(); ++i)
        for (std::size_t k = 0; k < perJoint[i].size() && static_cast<int>(k) < mb.joints[i].dof(); ++k)
            v[mb.jointPosInDof[i] + static_cast<int>(k)] = perJoint[i][k];
    return v;
}

// values must hold nrDof entries; perJoint is resized to fit the tree.
void setDofVector(const MultiBody& mb, const VectorX& values, std::vector<std::vector<double>>& perJoint) {
    perJoint.resize(mb.joints.size());
    for (std::size_t i = 0; i < mb.joints.size(); ++i) {
        const int dof = mb.joints[i].dof();
        perJoint[i].resize(static_cast<std::size_t>(dof));
        for (int k = 0; k < dof; ++k)
            perJoint[i][static_cast<std::size_t>(k)] = values[mb.jointPosInDof[i] + k];
    }
}

} // namespace Quorvel::Multibody
