// Placement of the tween solver's links and the geometry of its push phase: the collision pieces of the bodies,
// contact tests against the floor and between bodies, the allowance each pair already overlapped by in its keys,
// and the anchors, one per contact deeper than its allowance. Contacts follow one convention throughout: a unit
// direction n and a depth d > 0 such that moving the piece of the first body by d along n separates it. Planes
// are tested analytically; convex pairs go to GJK/EPA, except a hull against a box, which a three-axis test
// decides first when it can.
#include "samples/tween_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Quorvel::TweenSolver {

namespace {

// kUndecided means the box's face axes alone cannot settle the pair, and touching then falls
// through to penetration.
enum class HullInBox { kApart = 0, kContact = 1, kUndecided = 2 };

Vec3 absolute(const Vec3& v) {
    return {std::abs(v.x()), std::abs(v.y()), std::abs(v.z())};
}

// The comparisons are strict, so boxes that merely touch go on to the exact test.
bool disjoint(const Bounds& a, const Bounds& b) {
    for (int k = 0; k < 3; ++k)
        if (a.minimum[k] > b.maximum[k] || b.minimum[k] > a.maximum[k])
            return true;
    return false;
}

// Signed distance of the lowest point of the shape below the plane n . x + d = 0; false for kinds with no such
// test (planes and other kinds).
bool lowestDistance(const QvCollisionShape& shape, const Pose& pose, const Vec3* vertices, const Vec3& n, double d,
                    double& distance) {
    // The signed distance of the shape's origin; each case below takes off how far the shape
    // reaches against n.
    const double centre = Math::dot(n, pose.position) + d;
    switch (shape.kind) {
    case QvCollisionShapeKind::kSphere:
        distance = centre - shape.radius;
        return true;
    case QvCollisionShapeKind::kCapsule: {
        // The capsule's axis is its local x. The absolute value below picks the lower end,
        // whichever way the axis points.
        const double along = Math::dot(n, pose.rotation.transformVector(Vec3{shape.halfHeight, 0.0, 0.0}));
        distance = centre - std::abs(along) - shape.radius;
        return true;
    }
    case QvCollisionShapeKind::kBox: {
        double reach = 0.0;
        for (int k = 0; k < 3; ++k) {
            Vec3 axis;
            axis[k] = 1.0;
            // Each half extent counts by how far its axis leans along n. An unrotated box of half
            // extents (1, 2, 3) against n = x reaches 1, so a centre distance of 0.6 gives -0.4.
            reach += std::abs(Math::dot(n, pose.rotation.transformVector(axis))) * shape.halfExtents[k];
        }
        distance = centre - reach;
        return true;
    }
    case QvCollisionShapeKind::kConvex: {
        if (shape.vertexCount == 0)
            return false;
        double lowest = DBL_MAX;
        for (std::uint32_t i = 0; i < shape.vertexCount; ++i) {
            const Vec3 v = pose.rotation.transformVector(vertices[shape.firstVertex + i]) + pose.position;
            lowest = std::min(lowest, Math::dot(n, v) + d);
        }
        distance = lowest;
        return true;
    }
    default:
        return false;
    }
}

// A convex hull against the floor: every vertex against the plane; a vertex on the plane is a contact of depth 0.
bool hullInFloor(const QvCollisionShape& hull, const Pose& pose, const Vec3* vertices, const Vec3& n, double d,
                 Vec3& normal, double& depth) {
    double lowest = 0.0;
    if (!lowestDistance(hull, pose, vertices, n, d, lowest))
        return false;
    normal = n;
    depth = -lowest;
    return lowest <= 0.0;
}

// Any testable piece against a plane, as penetration: true only for a piece that reaches below it.
bool inPlane(const QvCollisionShape& shape, const Pose& pose, const Vec3* vertices, const Vec3& n, double d,
             Vec3& normal, double& depth) {
    double lowest = 0.0;
    // Written as a negated "less than" so that a distance that is not a number is rejected too.
    if (!lowestDistance(shape, pose, vertices, n, d, lowest) || !(lowest < 0.0))
        return false;
    normal = n;
    depth = -lowest;
    return true;
}

// A separating-axis test on the box's three face axes only.
HullInBox hullInBox(const QvCollisionShape& hull, const Pose& hullPose, const Vec3* vertices,
                    const QvCollisionShape& box, const Pose& boxPose, Vec3& normal, double& depth) {
    // In the box's frame its face axes are the coordinate axes. The caller must pass a hull with
    // at least one vertex, or the extremes below stay unset.
    const Quat toBox = boxPose.rotation.conjugated();
    // Whole vertices are kept, not just the extreme coordinate, because the room test below needs
    // the other two coordinates as well.
    Vec3 smallest[3];
    Vec3 largest[3];
    for (std::uint32_t i = 0; i < hull.vertexCount; ++i) {
        const Vec3 world = hullPose.rotation.transformVector(vertices[hull.firstVertex + i]) + hullPose.position;
        const Vec3 v = toBox.transformVector(world - boxPose.position);
        for (int k = 0; k < 3; ++k) {
            if (i == 0 || v[k] < smallest[k][k])
                smallest[k] = v;
            if (i == 0 || v[k] > largest[k][k])
                largest[k] = v;
        }
    }
    double bestDepth = 3.4028235e38;
    int bestAxis = -1;
    double bestSign = 1.0;
    Vec3 contact;
    for (int k = 0; k < 3; ++k) {
        const double h = box.halfExtents[k];
        // lo is the push that takes the hull out through the +k face, hi the one through the -k
        // face. With h = 10 and a hull spanning 7 to 15 along k, lo is 3 and hi is 25, so the way
        // out is 3 along +k. A negative value means the hull lies wholly beyond that face.
        const double lo = h - smallest[k][k];
        const double hi = h + largest[k][k];
        if (lo < 0.0 || hi < 0.0)
            return HullInBox::kApart;
        if (lo < bestDepth) {
            bestDepth = lo;
            bestAxis = k;
            bestSign = 1.0;
            contact = smallest[k];
        }
        if (hi < bestDepth) {
            bestDepth = hi;
            bestAxis = k;
            bestSign = -1.0;
            contact = largest[k];
        }
    }
    // Distance from the contact vertex to the nearer face on each axis, negative outside the box.
    // The chosen axis is trusted only if no other face is nearer. With half extents of 10 and a
    // depth of 3, a vertex at 9.5 on another axis has room 0.5, so the pair is undecided. The 1e-6
    // absorbs rounding on the chosen axis itself, where room and depth normally agree.
    const Vec3 room = box.halfExtents - absolute(contact);
    for (int k = 0; k < 3; ++k)
        if (bestDepth - 1e-6 > room[k])
            return HullInBox::kUndecided;
    Vec3 axis;
    axis[bestAxis] = bestSign;
    normal = boxPose.rotation.transformVector(axis);
    depth = bestDepth;
    return HullInBox::kContact;
}

// Kinds that may stand as the first body's piece; a plane is handled only on the other side.
bool testable(QvCollisionShapeKind kind) {
    return kind == QvCollisionShapeKind::kSphere || kind == QvCollisionShapeKind::kCapsule ||
           kind == QvCollisionShapeKind::kBox || kind == QvCollisionShapeKind::kConvex;
}

} // namespace

// World-space box around the shape, used to skip pairs cheaply; it may be larger than the shape
// but must not cut it.
Bounds boundsOf(const QvCollisionShape& shape, const Pose& pose, const Vec3* vertices) {
    const Vec3& c = pose.position;
    switch (shape.kind) {
    case QvCollisionShapeKind::kSphere:
        return {c - Vec3{shape.radius}, c + Vec3{shape.radius}};
    case QvCollisionShapeKind::kCapsule: {
        const Vec3 reach =
            absolute(pose.rotation.transformVector(Vec3{shape.halfHeight, 0.0, 0.0})) + Vec3{shape.radius};
        return {c - reach, c + reach};
    }
    case QvCollisionShapeKind::kBox: {
        Vec3 reach;
        for (int k = 0; k < 3; ++k) {
            Vec3 axis;
            axis[k] = shape.halfExtents[k];
            reach += absolute(pose.rotation.transformVector(axis));
        }
        return {c - reach, c + reach};
    }
    case QvCollisionShapeKind::kConvex: {
        if (shape.vertexCount == 0)
            return {c, c};
        // Starts inverted so that the first vertex sets both ends.
        Bounds bounds{Vec3{DBL_MAX}, Vec3{-DBL_MAX}};
        for (std::uint32_t i = 0; i < shape.vertexCount; ++i) {
            const Vec3 v = pose.rotation.transformVector(vertices[shape.firstVertex + i]) + c;
            for (int k = 0; k < 3; ++k) {
                bounds.minimum[k] = std::min(bounds.minimum[k], v[k]);
                bounds.maximum[k] = std::max(bounds.maximum[k], v[k]);
            }
        }
        return bounds;
    }
    default:
        // Planes and untested kinds are unbounded.
        return {Vec3{-DBL_MAX}, Vec3{DBL_MAX}};
    }
}

// Order must list a parent before its children, since each link reads its parent's finished
// rotation and position. A root takes its rotation from local and keeps its position, which is an
// unknown of the solve. Normalizing keeps rounding from building up along the chain.
void Solver::place() {
    for (const int l : order) {
        Link& link = links[l];
        if (link.parent < 0) {
            link.world = link.local;
            continue;
        }
        const Link& parent = links[link.parent];
        link.world = (parent.world * link.local).normalized();
        link.position = parent.position + parent.world.transformVector(link.hinge);
    }
}

// Links are kept at a hundredth of the collision scale: a link at 1.5 is a body at 150. The way
// back is the division by 100 in keyedPenetration and onContact.
Pose Solver::poseOf(const Body& body) const {
    if (body.link < 0)
        return body.pose;
    const Link& link = links[body.link];
    return {link.world, link.position * 100.0};
}

int Solver::addPieces(Body& body, std::uint32_t firstShape, std::uint32_t shapeCount, bool world) {
    body.firstPiece = static_cast<int>(pieces.size());
    for (std::uint32_t i = 0; i < shapeCount; ++i) {
        const QvCollisionShape& shape = view.shapes[firstShape + i];
        Piece piece;
        piece.geometry = &shape;
        piece.localPose = shape.localPose;
        if (world) {
            piece.worldPose = compose(body.pose, shape.localPose);
            piece.bounds = boundsOf(shape, piece.worldPose, view.hullVertices.data());
        }
        pieces.push_back(piece);
    }
    body.endPiece = static_cast<int>(pieces.size());
    return body.endPiece;
}

// Calls the handler for each contact of a's pieces with body b, or with the floor when b is
// negative. The handler may start another touching, as onContact does through allowance: n and
// depth are local to each call, and the list of pieces must not change meanwhile.
template <class Handler>
void Solver::touching(const Body& a, const Pose& poseA, int b, const Pose& poseB, Handler&& handler) {
    const Vec3* vertices = view.hullVertices.data();
    Vec3 n;
    double depth = 0.0;
    for (int p = a.firstPiece; p < a.endPiece; ++p) {
        const Piece& piece = pieces[p];
        const QvCollisionShape& shape = *piece.geometry;
        if (!testable(shape.kind))
            continue;
        const Pose t = compose(poseA, piece.localPose);
        if (b < 0) {
            // A hull also reports a vertex lying exactly on the floor, the other kinds only what
            // is below it; onContact drops depths under 0.001 either way.
            const bool contact = shape.kind == QvCollisionShapeKind::kConvex
                                     ? hullInFloor(shape, t, vertices, floorNormal, floorDistance, n, depth)
                                     : inPlane(shape, t, vertices, floorNormal, floorDistance, n, depth);
            if (contact)
                handler(piece, t, n, depth);
            continue;
        }
        const Body& other = bodies[b];
        const Bounds boundsP = boundsOf(shape, t, vertices);
        // The cached world pose and bounds hold only for a body without a link, and only if the
        // caller passes that body's own pose.
        const bool stored =
            other.link < 0 && poseB.rotation == other.pose.rotation && poseB.position == other.pose.position;
        for (int q = other.firstPiece; q < other.endPiece; ++q) {
            const Piece& otherPiece = pieces[q];
            const QvCollisionShape& otherShape = *otherPiece.geometry;
            const Pose tq = stored ? otherPiece.worldPose : compose(poseB, otherPiece.localPose);
            const Bounds boundsQ = stored ? otherPiece.bounds : boundsOf(otherShape, tq, vertices);
            // A plane's bounds are unlimited, so it is not skipped here.
            if (disjoint(boundsP, boundsQ))
                continue;
            if (otherShape.kind == QvCollisionShapeKind::kPlane) {
                // A plane's normal is its local x axis, and its position is a point on it.
                const Vec3 normal = tq.rotation.transformVector(Vec3{1.0, 0.0, 0.0});
                if (inPlane(shape, t, vertices, normal, -Math::dot(normal, tq.position), n, depth))
                    handler(piece, t, n, depth);
                continue;
            }
            if (shape.kind == QvCollisionShapeKind::kConvex && shape.vertexCount > 0 &&
                otherShape.kind == QvCollisionShapeKind::kBox) {
                const HullInBox result = hullInBox(shape, t, vertices, otherShape, tq, n, depth);
                if (result == HullInBox::kContact)
                    handler(piece, t, n, depth);
                if (result != HullInBox::kUndecided)
                    continue;
            }
            if (penetration(shape, t, otherShape, tq, vertices, n, depth))
                handler(piece, t, n, depth);
        }
    }
}

// Pose at the start key, or at the end key when next is set. A link that does not tween has no
// span to read and answers with its current pose for both.
Pose Solver::keyedPose(const Body& body, bool next) const {
    if (body.link < 0)
        return body.pose;
    const Link& link = links[body.link];
    if (link.tweening)
        return toPose(next ? link.span.endMatrix : link.span.startMatrix, sceneScale);
    return poseOf(body);
}

// The deepest contact at one key, negative and in link units: a depth of 2 gives -0.02, no contact
// 0.
double Solver::keyedPenetration(int a, int b, bool next) {
    const Pose poseA = keyedPose(bodies[a], next);
    const Pose poseB = b >= 0 ? keyedPose(bodies[b], next) : Pose{};
    double deepest = 0.0;
    touching(bodies[a], poseA, b, poseB,
             [&deepest](const Piece&, const Pose&, const Vec3&, double depth) { deepest = std::max(deepest, depth); });
    return -deepest / 100.0;
}

// Worked out once per ordered pair and then reused. The overlap at the two keys is blended by a's
// fraction: -0.01 and -0.03 at 0.5 allow -0.02. Body a must have a link.
double Solver::allowance(int a, int b) {
    for (const Allowance& known : allowances)
        if (known.bodyA == a && known.bodyB == b)
            return known.allowance;
    const Link& link = links[bodies[a].link];
    const double k0 = keyedPenetration(a, b, false);
    double value = k0;
    if (link.tweening)
        value = k0 + (keyedPenetration(a, b, true) - k0) * link.fraction;
    allowances.push_back({a, b, value});
    return value;
}

// Anchors a contact only by what exceeds the pair's allowance. With an allowance of -0.02, a depth
// of 3 gives e = -0.03 and o = -0.01 and is anchored, while a depth of 1.5 gives o = 0.005 and is
// not. Returns whether an anchor was added or replaced. Body i must have a link.
bool Solver::onContact(int i, int j, const Piece& piece, const Pose& pose, const Vec3& n, double depth) {
    const double e = -depth / 100.0;
    if (e > -1e-5)
        return false;
    const double o = e - allowance(i, j);
    if (o > -1e-5)
        return false;

    const QvCollisionShape& shape = *piece.geometry;
    // The direction into the other body, in the piece's own frame.
    const Vec3 u = pose.rotation.conjugated().transformVector(-n);
    // Ramps from centre to edge instead of switching on the sign, so a nearly flat face does not
    // throw its contact point from corner to corner: a component of 0.01 goes half way, 0.02 and
    // above all the way.
    const auto towards = [](double component) { return std::clamp(component / 0.02, -1.0, 1.0); };
    Vec3 c = pose.position;
    switch (shape.kind) {
    case QvCollisionShapeKind::kSphere:
        c = pose.position - n * shape.radius;
        break;
    case QvCollisionShapeKind::kCapsule:
        c = pose.position + pose.rotation.transformVector(Vec3{towards(u.x()) * shape.halfHeight, 0.0, 0.0}) -
            n * shape.radius;
        break;
    case QvCollisionShapeKind::kBox:
        c = pose.position + pose.rotation.transformVector(Vec3{towards(u.x()) * shape.halfExtents.x(),
                                                               towards(u.y()) * shape.halfExtents.y(),
                                                               towards(u.z()) * shape.halfExtents.z()});
        break;
    case QvCollisionShapeKind::kConvex:
        if (shape.vertexCount > 0) {
            const Vec3* vertices = view.hullVertices.data() + shape.firstVertex;
            double most = -DBL_MAX;
            for (std::uint32_t k = 0; k < shape.vertexCount; ++k)
                most = std::max(most, Math::dot(vertices[k], u));
            Vec3 sum;
            int count = 0;
            // Averages the vertices within 0.1 of the deepest, so a hull resting on a face is held
            // near the middle of that face rather than at one corner.
            for (std::uint32_t k = 0; k < shape.vertexCount; ++k)
                if (Math::dot(vertices[k], u) >= most - 0.1) {
                    sum += vertices[k];
                    ++count;
                }
            c = pose.position + pose.rotation.transformVector(sum / double(count));
        }
        break;
    default:
        break;
    }

    const Vec3 point = c / 100.0;
    const Link& li = links[bodies[i].link];
    Anchor made;
    made.bodyA = i;
    made.bodyB = j;
    // Stored in the link's own frame, so that the anchor follows the link as the solve moves it;
    // likewise for body j when it has a link, otherwise in world space.
    made.pointA = li.world.conjugated().transformVector(point - li.position);
    if (j >= 0 && bodies[j].link >= 0) {
        const Link& lj = links[bodies[j].link];
        made.pointB = lj.world.conjugated().transformVector(point - lj.position);
        made.normal = lj.world.conjugated().transformVector(-n);
    } else {
        made.pointB = point;
        made.normal = -n;
    }
    made.offset = o;
    // A contact of the same pair within 0.01 of an earlier anchor replaces it, so repeated passes
    // refresh anchors instead of piling them up.
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
        if (it->bodyA == i && it->bodyB == j && (it->pointA - made.pointA).length() <= 0.01) {
            *it = made;
            return true;
        }
    anchors.push_back(made);
    return true;
}

// Runs one contact pass over the current link poses, so place must have run after the last change
// to the joints. Earlier anchors are kept. The result counts added and refreshed anchors alike; 0
// means no contact is deeper than its allowance.
int Solver::anchor() {
    int count = 0;
    const int n = static_cast<int>(bodies.size());
    for (int i = 0; i < n; ++i) {
        if (!bodies[i].solid)
            continue;
        const auto handlerFor = [&](int j) {
            return [this, i, j, &count](const Piece& piece, const Pose& pose, const Vec3& normal, double depth) {
                if (onContact(i, j, piece, pose, normal, depth))
                    ++count;
            };
        };
        if (useFloor)
            touching(bodies[i], poseOf(bodies[i]), -1, Pose{}, handlerFor(-1));
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const Body& a = bodies[i];
            const Body& b = bodies[j];
            // The null tests here and below keep two bodies that merely lack a root, entity or
            // parent from counting as related.
            if (!solidSelf && a.root != QvNull && a.root == b.root)
                continue;
            // Directly linked bodies meet at their joint, so their overlap is no collision.
            if ((a.entity != QvNull && a.entity == b.parent) || (a.parent != QvNull && a.parent == b.entity))
                continue;
            // Only positive groups exclude each other; bodies in group 0 are still tested.
            if (a.group > 0 && a.group == b.group)
                continue;
            // Two solid bodies are tested once, from the lower index: 2 and 5 meet at i = 2. If 2
            // is not solid, the pair is met at i = 5 instead.
            if (b.solid && j < i)
                continue;
            touching(bodies[i], poseOf(bodies[i]), j, poseOf(bodies[j]), handlerFor(j));
        }
    }
    return count;
}

} // namespace Quorvel::TweenSolver
