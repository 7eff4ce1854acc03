// The records of the tween pose solver and its solver instance, shared by the files of its stages:
// tween_solver.cpp (entry, gathering and connecting links, the tweened target pose, choosing holds, collecting
// bodies, output), tween_systems.cpp (the least-squares terms, line search and the hold and push iterations),
// tween_anchoring.cpp (placement, collision pieces, floor and contact tests, allowances, anchors) and
// tween_limits.cpp (tweened rotations, joint limits, loosening, the damped linear solve).
//
// Lengths inside are solver lengths (scene lengths times unitScale); physics lengths, those of the collision view,
// are solver lengths times 100. Rotations are unit quaternions; a product p * q applies q first.
#pragma once

#include "records/collision_view_records.h"
#include "samples/convex_penetration.h"
#include "samples/tween.h"

#include "scene/curves/matrix_span.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

class QvClipChannel;

namespace Quorvel::TweenSolver {

using Quat = Math::Quaternion<double>;
using Vec3 = Math::Vector3<double>;
using Mat4 = Math::Matrix4<double>;
using Pose = QvCollisionPose;

enum Key : int { kBefore = 0, kFrom = 1, kTo = 2, kAfter = 3 };

struct Limit {
    bool enabled{false};
    Quat frameA;
    Quat frameB;
    bool elliptic{false};
    double swingY{1.0};
    double swingZ{1.0};
    std::array<double, 3> lower{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    std::array<double, 3> upper{DBL_MAX, DBL_MAX, DBL_MAX};

    // Twist about x, then swing about y and z (or the elliptic swing measure and 0) of a local rotation.
    void values(const Quat& q, std::array<double, 3>& out) const;
};

struct Link {
    QvEntity entity{QvNull};
    const QvClipChannel* channel{nullptr};
    QvMatrixSpan span;
    bool tweening{false};
    double fraction{0.0};
    std::array<Quat, 4> keyRotations{};
    std::array<bool, 4> keyReady{};
    int parent{-1};
    int depth{0};
    int children{0};
    bool moving{false};
    int rotationDof{-1};
    int translationDof{-1};
    bool pinned{false};
    Vec3 hinge;
    Quat keyedLocal;
    Quat tweenedLocal;
    Vec3 keyedPosition;
    Vec3 tweenedPosition;
    double weight{1.0};
    Quat local;
    Quat world;
    Vec3 position;
    Quat tweenedWorld;
    Mat4 matrix;
    bool hasMatrix{false};
    Limit limit;
    bool limitFound{false};
    int body{-1};
};

struct Hold {
    int link{-1};
    Vec3 position;
    Quat rotation;
};

struct Bounds {
    Vec3 minimum;
    Vec3 maximum;
};

struct Body {
    int link{-1};
    Pose pose;
    QvEntity entity{QvNull};
    QvEntity parent{QvNull};
    QvEntity root{QvNull};
    int group{0};
    bool solid{false};
    int firstPiece{0};
    int endPiece{0};
};

struct Anchor {
    int bodyA{-1};
    int bodyB{-1};
    Vec3 pointA;
    Vec3 pointB;
    Vec3 normal;
    double offset{0.0};
    bool released{false};
};

struct Piece {
    // Into the solver's collision view, which stays put for the rest of the solve.
    const QvCollisionShape* geometry{nullptr};
    Pose localPose;
    Pose worldPose;
    Bounds bounds;
};

struct Allowance {
    int bodyA{-1};
    int bodyB{-1};
    double allowance{0.0};
};

struct TweenedRotation {
    int link{-1};
    double time{0.0};
    Quat rotation;
};

struct System {
    int size{0};
    // size x size, row-major.
    std::vector<double> normal;
    std::vector<double> rhs;
    std::vector<int> column;
    double cost{0.0};
    bool costOnly{false};
    std::vector<int> rowColumns;
    std::vector<double> rowValues;
    std::vector<double> savedNormal;
    std::vector<double> savedRhs;
};

enum class Phase { kHold, kPush };

struct Solver {
    double time{0.0};
    double unitScale{0.01};
    double sceneScale{1.0};
    std::vector<Link> links;
    std::vector<int> order;
    std::vector<std::pair<QvEntity, int>> linkOf;
    std::vector<const QvClipChannel*> channels;
    int dofCount{0};
    std::vector<TweenedRotation> tweenCache;
    std::vector<Hold> holds;
    double holdError{0.0};
    System system;
    std::vector<std::uint8_t> free;
    std::vector<Quat> savedLocal;
    std::vector<Quat> savedWorld;
    std::vector<Vec3> savedPosition;
    std::vector<Piece> pieces;
    std::vector<Body> bodies;
    std::vector<Anchor> anchors;
    std::vector<Allowance> allowances;
    bool useFloor{false};
    bool solidSelf{true};
    // The floor plane: unit normal and distance, n . x + d = 0, physics lengths.
    Vec3 floorNormal{0.0, 1.0, 0.0};
    double floorDistance{0.0};

    // What the solver reads of the physics scene, filled at most once per solve when a phase first needs it.
    QvEntity solverEntity{QvNull};
    QvCollisionView view;
    bool viewFilled{false};
    bool viewPresent{false};
    // The view's dynamic bodies by entity, sorted.
    std::vector<std::pair<QvEntity, int>> viewBodyOf;
    ConvexPenetration penetration;
    std::vector<QvEntity> ancestors;

    QvStatus solve(QvEntity solver, QvEntity clip, double time, const Tween::Options& options,
                   const QvSampleTable<QvTransformComponent>& transforms, const QvSampleTable<QvDriveComponent>* drives,
                   const Tween::Lookup& lookup, Tween::PoseMap& out);

    // Driver steps.
    bool gather(QvEntity clip, const QvSampleTable<QvTransformComponent>& transforms,
                const QvSampleTable<QvDriveComponent>* drives);
    void connect(const QvSampleTable<QvTransformComponent>& transforms, const Tween::Lookup& lookup);
    Vec3 hingeAt(int link, Mat4 m, double t) const;
    int findLink(QvEntity entity) const;
    void hold();
    void push(const Tween::Lookup& lookup);
    // True when the physics backend answered with a view of the solver's scene.
    bool fetchView();
    void writeOutput(Tween::PoseMap& out) const;

    // Least-squares systems.
    void number(const std::vector<std::uint8_t>& freeDofs);
    void point(int link, const Vec3& p, const Vec3& direction, double w);
    void addTerm(double residual, double weight);
    void addRows(double residual, double weight);
    void holding();
    bool apart(const Anchor& anchor, double& d);
    // One single-entry row per axis on the three DOFs from firstDof.
    void diagonalTerms(int firstDof, const Vec3& residual, double weight);
    void linkTerms();
    void assemble(Phase phase);
    double step(double alpha, Phase phase);
    void savePose();
    void restorePose();
    // The accepted step's alpha and cost, or false after restoring the saved pose.
    bool lineSearch(double c0, double alpha0, Phase phase, double& alpha, double& best);
    // Assembles the phase afresh and solves it damped; c0 is the cost before the step.
    bool solvePhase(Phase phase, double& c0, double& stepMax);
    // Saves the pose and searches along the solved step from the first trial the step's size allows.
    bool searchStep(double c0, double stepMax, Phase phase, double& alpha, double& best);
    void holdIteration();
    void pushIteration();

    // Placement, pieces and anchoring.
    void place();
    Pose poseOf(const Body& body) const;
    int addPieces(Body& body, std::uint32_t firstShape, std::uint32_t shapeCount, bool world);
    template <class Handler>
    void touching(const Body& a, const Pose& poseA, int b, const Pose& poseB, Handler&& handler);
    double allowance(int a, int b);
    double keyedPenetration(int a, int b, bool next);
    Pose keyedPose(const Body& body, bool next) const;
    int anchor();
    // True when the contact made or refreshed an anchor.
    bool onContact(int i, int j, const Piece& piece, const Pose& pose, const Vec3& n, double depth);

    // Tweened rotations, limits, loosening and the damped solve.
    const Quat& keyed(int link, Key key);
    Quat tweenedAt(int link, double t);
    Quat tweenedFrom(int parent, const QvMatrixSpan& span, const std::array<Quat, 4>& keys, double t);
    void findLimit(int link);
    // Marks the link's rotation DOFs free, sets its limit up, and frees its translation DOFs unless it is pinned.
    void freeLink(int link, std::vector<std::uint8_t>& freeDofs);
    void loosen(int link, std::vector<std::uint8_t>& freeDofs, int stop);
    bool solveDamped(double& stepMax);
};

// The two process-wide instances, in the registry context from first use.
struct Instances {
    Solver withLookup;
    Solver withoutLookup;
};

// Composition of poses: a then b (b given in a's frame).
Pose compose(const Pose& a, const Pose& b);
// A matrix as a pose in physics lengths: scale taken out, translation times the scale.
Pose toPose(const Mat4& matrix, double scale);
Bounds boundsOf(const QvCollisionShape& shape, const Pose& pose, const Vec3* vertices);

} // namespace Quorvel::TweenSolver
