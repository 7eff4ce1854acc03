/*
 * Computes the pose of a clip's keyed entities at one time and writes a matrix for each. A solve
 * gathers the usable channels as links, connects them to their parents, derives a tweened target
 * rotation for each link from the top of the hierarchy down, and places the result. On request it
 * then corrects that pose, first for links that should stay planted and then for colliding bodies.
 * Each stage reads link fields filled by the one before, so their order is fixed. The solver
 * instances outlive a call, so state left by the previous solve has to be reset at the start of
 * the next.
 */
#include "samples/tween_solver.h"

#include "foundation/context_records.h"
#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"
#include "foundation/registry/globals.h"
#include "records/joint.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "scene/clip_fn.h"
#include "scene/curves/clip_animation.h"
#include "scene/hierarchy.h"

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace TweenSolver {

namespace {

constexpr const char* kInputMatrix = "inputMatrix";

// Identical, within 1e-14, or within 1e-14 relative to the magnitudes.
bool same(double a, double b) {
    if (a == b || std::abs(a - b) < 1e-14)
        return true;
    // Lets large values differ by rounding: 100 and 100 + 1e-12 fail the absolute test, but 1e-12
    // / 200 = 5e-15 passes here.
    return a != 0.0 && b != 0.0 && std::abs(a - b) / (std::abs(a) + std::abs(b)) < 1e-14;
}

bool same(const Vec3& a, const Vec3& b) {
    return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.z(), b.z());
}

} // namespace

QvStatus Solver::solve(QvEntity solver, QvEntity clip, double clipTime, const Tween::Options& options,
                       const QvSampleTable<QvTransformComponent>& transforms,
                       const QvSampleTable<QvDriveComponent>* drives, const Tween::Lookup& lookup,
                       Tween::PoseMap& out) {
    const auto* settings = QvRegistry.valid(solver) ? QvRegistry.try_get<QvSolverComponent>(solver) : nullptr;
    if (settings == nullptr)
        return kIgnored;
    time = clipTime;
    const double s = settings->sceneScale;
    // A scale of 2.54 gives 0.0254, so 10 scene units become 0.254 solver lengths, or 25.4 physics
    // lengths. The fallback of 0.01 matches a sceneScale of 1, keeping the two factors in step.
    unitScale = s > 0.0 ? s / 100.0 : 0.01;
    sceneScale = s > 0.0 ? s : 1.0;
    solverEntity = solver;
    // Drops the view of the previous solve; fetchView() asks again when a limit or the push stage
    // first needs one.
    viewFilled = false;
    viewPresent = false;
    // Leaves out untouched when nothing tweens at this time.
    if (!gather(clip, transforms, drives))
        return kIgnored;
    connect(transforms, lookup);
    // Entries are keyed by link index, and gather() has just renumbered the links, so old ones
    // would answer for the wrong link.
    tweenCache.clear();

    // Parents come first in this order. A child reads its parent's tweenedWorld here, directly and
    // through tweenedAt().
    for (const int l : order) {
        Link& link = links[l];
        if (link.parent >= 0) {
            const Link& parent = links[link.parent];
            if (link.tweening) {
                const std::array<Quat, 4> keys{link.span.hasPrevious ? keyed(l, kBefore) : Quat{}, keyed(l, kFrom),
                                               keyed(l, kTo), link.span.hasNext ? keyed(l, kAfter) : Quat{}};
                const Quat q = tweenedFrom(link.parent, link.span, keys, time);
                link.tweenedWorld = (links[link.parent].tweenedWorld * q).normalized();
            } else {
                // A link that is not tweening follows its own channel. The full matrix is kept so
                // that writeOutput() can hand it back if the rotation stays unchanged.
                link.matrix = link.span.evaluate(time);
                link.tweenedWorld = Math::rotationOf(link.matrix);
                link.hasMatrix = true;
            }
            link.keyedLocal = (parent.tweenedWorld.conjugated() * link.tweenedWorld).normalized();
        } else {
            link.tweenedWorld = Math::rotationOf(link.matrix);
            link.hasMatrix = true;
            link.keyedLocal = link.tweenedWorld;
            link.tweenedPosition = link.position = link.keyedPosition;
        }
        // The solve starts from the target itself; tweenedLocal keeps the target for findLimit(),
        // which widens the joint bounds to admit it.
        link.tweenedLocal = link.local = link.keyedLocal;
    }
    place();

    solidSelf = options.solidSelf;
    // Cleared even when planting is off, or holds from an earlier solve would remain.
    holds.clear();
    if (options.planted)
        hold();
    if (options.solid)
        push(lookup);
    writeOutput(out);
    return kSuccess;
}

bool Solver::gather(QvEntity clip, const QvSampleTable<QvTransformComponent>& transforms,
                    const QvSampleTable<QvDriveComponent>* drives) {
    links.clear();
    order.clear();
    linkOf.clear();
    channels.clear();
    const auto* animation = QvRegistry.valid(clip) ? QvRegistry.try_get<QvClipAnimation>(clip) : nullptr;
    if (animation == nullptr)
        return false;

    // A cheap test over all targets before any links are built. The filters below may still drop
    // the channel that tweens, so the result is decided again at the end.
    const bool anyTweens = std::any_of(animation->targets.begin(), animation->targets.end(), [&](const auto& entry) {
        const QvClipChannel* channel = entry.second.findChannel(kInputMatrix);
        return channel != nullptr && channel->tweens(time);
    });
    if (!anyTweens)
        return false;

    for (const auto& [entity, target] : animation->targets) {
        const QvClipChannel* channel = target.findChannel(kInputMatrix);
        if (channel == nullptr || !QvClipFn(clip).hasMember(entity))
            continue;
        if ((drives != nullptr && !drives->contains(entity)) || !transforms.contains(entity) ||
            channel->curves().empty())
            continue;
        linkOf.emplace_back(entity, static_cast<int>(channels.size()));
        channels.push_back(channel);
    }

    // Fresh links also reset the key rotation flags, child counts and limits. Link i belongs to
    // channel i.
    links.assign(channels.size(), Link{});
    bool tweening = false;
    for (const auto& [entity, index] : linkOf) {
        Link& link = links[index];
        link.entity = entity;
        link.channel = channels[index];
        link.channel->matrixSpan(time, link.span);
        link.tweening = link.span.tweens(time);
        // With keys at 10 and 20, a time of 13 gives 0.3.
        if (link.tweening)
            link.fraction = (time - link.span.startKey.time) / (link.span.endKey.time - link.span.startKey.time);
        tweening = tweening || link.tweening;
    }
    // findLink() does a binary search, so it works only after this sort. Each pair carries its
    // link index, so the links need not move.
    std::sort(linkOf.begin(), linkOf.end());
    return tweening;
}

int Solver::findLink(QvEntity entity) const {
    if (entity == QvNull)
        return -1;
    // The probe index -1 sorts before every real index, so the search lands on the entity's own
    // entry if there is one.
    const auto found = std::lower_bound(linkOf.begin(), linkOf.end(), std::pair<QvEntity, int>{entity, -1});
    return found != linkOf.end() && found->first == entity ? found->second : -1;
}

void Solver::connect(const QvSampleTable<QvTransformComponent>& transforms, const Tween::Lookup& lookup) {
    const int count = static_cast<int>(links.size());
    for (int i = 0; i < count; ++i) {
        Link& link = links[i];
        const QvEntity parentEntity = Scene::getParent(link.entity);
        const int parent = findLink(parentEntity);
        // The parent is absent or not a link, so this link heads a chain and takes its position
        // from its own channel.
        if (parent < 0) {
            link.matrix = link.span.evaluate(time);
            link.keyedPosition = link.matrix.translation() * unitScale;
            const auto* joint = parentEntity != QvNull ? QvRegistry.try_get<QvJointComponent>(link.entity) : nullptr;
            if (joint == nullptr)
                continue;
            // The caller's lookup takes precedence over the sampled transforms. If neither knows
            // the parent, the link stays unpinned at its keyed position.
            const Mat4* parentMatrix = lookup ? lookup(parentEntity) : nullptr;
            if (parentMatrix == nullptr) {
                const auto found = transforms.find(parentEntity);
                if (found != transforms.end())
                    parentMatrix = &found->second.matrix;
            }
            if (parentMatrix != nullptr) {
                // A jointed link under a parent outside the solve is fixed to the joint's point on
                // that parent. freeLink() then leaves its translation alone.
                link.pinned = true;
                link.keyedPosition = ((*parentMatrix) * joint->parentFrame[3]).xyz() * unitScale;
            }
            continue;
        }
        link.parent = parent;
        links[parent].children += 1;
        // While tweening, the hinge is blended between its places at the two keys, each measured
        // against the parent at that key's time.
        if (link.tweening) {
            const Vec3 a = hingeAt(i, link.span.startMatrix, link.span.startKey.time);
            const Vec3 b = hingeAt(i, link.span.endMatrix, link.span.endKey.time);
            link.hinge = a + (b - a) * link.fraction;
        } else {
            link.hinge = hingeAt(i, link.span.evaluate(time), time);
        }
    }

    // Depth is the number of ancestors. The bound on count ends the walk even if the parent links
    // form a loop.
    for (Link& link : links) {
        link.depth = 0;
        for (int p = link.parent; p >= 0 && link.depth <= count; p = links[p].parent)
            ++link.depth;
    }
    order.resize(links.size());
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // Parents sort before children, which solve() and the numbering below depend on; the entity
    // value breaks ties so that the order is repeatable.
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        if (links[a].depth != links[b].depth)
            return links[a].depth < links[b].depth;
        return static_cast<std::uint32_t>(links[a].entity) < static_cast<std::uint32_t>(links[b].entity);
    });

    dofCount = 0;
    // Each link gets three rotation unknowns, and one without a parent gets three for translation
    // before them. A root with one child uses 0 to 2 and 3 to 5 for the root and 6 to 8 for the
    // child, so dofCount is 9.
    for (const int l : order) {
        Link& link = links[l];
        if (link.tweening || link.pinned) {
            link.moving = true;
            if (link.parent < 0) {
                link.translationDof = dofCount;
                dofCount += 3;
            }
        } else if (link.parent < 0) {
            link.moving = false;
            link.translationDof = dofCount;
            dofCount += 3;
        } else {
            // A link with no motion of its own moves if its parent does; the parent's flag is
            // already settled because it comes earlier in the order.
            link.moving = links[link.parent].moving;
        }
        link.rotationDof = dofCount;
        dofCount += 3;
    }
}

// Finds the child's pivot in its parent's frame at time t, in solver lengths. m is taken by value
// because the pivot offset is applied to it: a rotatePivot of 6 with a scale of 2 shifts it by 3
// on that axis.
Vec3 Solver::hingeAt(int link, Mat4 m, double t) const {
    const Link& child = links[link];
    QvMatrixSpan span;
    links[child.parent].channel->matrixSpan(t, span);
    const Mat4 parent = span.evaluate(t);
    const auto* pivot = QvRegistry.try_get<QvPivotComponent>(child.entity);
    const auto* scale = QvRegistry.try_get<QvScaleComponent>(child.entity);
    if (pivot != nullptr && scale != nullptr) {
        // The pivot carries the scale; a zero scale leaves no pivot to recover on that axis.
        Vec3 unscaled;
        for (int axis = 0; axis < 3; ++axis)
            unscaled[axis] = scale->value[axis] != 0.0 ? pivot->rotatePivot[axis] / scale->value[axis] : 0.0;
        Math::preTranslate(m, unscaled);
    }
    return (parent.inverted() * m[3]).xyz() * unitScale;
}

void Solver::hold() {
    for (const int l : order) {
        Link& link = links[l];
        if (!link.tweening)
            continue;
        const Vec3 pk = link.span.startMatrix.translation();
        const Vec3 pk1 = link.span.endMatrix.translation();
        const Quat r1 = keyed(l, kFrom);
        const Quat r2 = keyed(l, kTo);
        // A link counts as planted when its two keys nearly agree: less than 0.002 solver lengths
        // apart and less than 0.02 radians turned. At a unitScale of 0.01, a move of 0.15 scene
        // units qualifies and one of 0.3 does not. The hold target is blended between the keys.
        if ((pk1 - pk).length() * unitScale < 0.002 && Math::toRotationVector(r1.conjugated() * r2).length() < 0.02)
            holds.push_back(
                {l, (pk + (pk1 - pk) * link.fraction) * unitScale, Math::slerpShortestPath(r1, r2, link.fraction)});
    }
    if (holds.empty())
        return;
    free.assign(static_cast<std::size_t>(dofCount), 0);
    for (const Hold& held : holds) {
        // Frees the held link and every ancestor, so the whole chain above it can adjust. Links
        // shared by several holds are simply marked again.
        for (int q = held.link; q >= 0; q = links[q].parent)
            freeLink(q, free);
    }
    number(free);
    holdIteration();
}

bool Solver::fetchView() {
    if (viewFilled)
        return viewPresent;
    // Set before the provider is asked, so a missing or failing one is not tried again in this
    // solve.
    viewFilled = true;
    view.clear();
    viewBodyOf.clear();
    const auto* provider = QvGlobals->ctx().find<QvCollisionViewProvider>();
    viewPresent = provider != nullptr && provider->fill != nullptr && provider->fill(solverEntity, view);
    if (!viewPresent) {
        view.clear();
        return false;
    }
    // Only dynamic bodies are indexed; push() matches links against this list and walks
    // view.bodies for the surroundings.
    for (std::size_t i = 0; i < view.bodies.size(); ++i)
        if (view.bodies[i].kind == QvCollisionBodyKind::kDynamic && view.bodies[i].entity != QvNull)
            viewBodyOf.emplace_back(view.bodies[i].entity, static_cast<int>(i));
    std::sort(viewBodyOf.begin(), viewBodyOf.end());
    return true;
}

void Solver::push(const Tween::Lookup& lookup) {
    pieces.clear();
    bodies.clear();
    anchors.clear();
    allowances.clear();
    useFloor = false;
    if (order.empty() || !fetchView())
        return;

    // First pass: bodies that belong to links. They go in before the surroundings, and link.body
    // records their index.
    for (const int l : order) {
        Link& link = links[l];
        link.body = -1;
        const auto found = std::lower_bound(viewBodyOf.begin(), viewBodyOf.end(), std::pair{link.entity, -1});
        if (found == viewBodyOf.end() || found->first != link.entity)
            continue;
        const QvCollisionBody& source = view.bodies[found->second];
        const auto* rigid = QvRegistry.try_get<QvRigidComponent>(link.entity);
        if (rigid == nullptr || !rigid->collide || source.shapeCount == 0)
            continue;
        Body body;
        body.link = l;
        body.entity = link.entity;
        body.parent = Scene::getParent(link.entity);
        body.root = Scene::root(link.entity);
        body.group = rigid->collisionGroup;
        // A kinematic body, or one whose link stands still, can still be collided with but does
        // not count as solid.
        body.solid = link.moving && !rigid->kinematic;
        if (addPieces(body, source.firstShape, source.shapeCount, false) > body.firstPiece) {
            link.body = static_cast<int>(bodies.size());
            bodies.push_back(body);
        }
    }
    // With no solid body there is nothing to push, so the surroundings are not collected.
    if (std::none_of(bodies.begin(), bodies.end(), [](const Body& body) { return body.solid; }))
        return;

    const auto& settings = QvRegistry.get<QvSolverComponent>(solverEntity);
    if (settings.floorEnabled) {
        useFloor = true;
        // Along the scene's up axis, as the physics backend lays its floor.
        const auto* axes = QvGlobals->ctx().find<QvUpAxisIndex>();
        floorNormal = Vec3{};
        floorNormal[std::clamp(int(axes != nullptr ? axes->y : 1), 0, 2)] = 1.0;
        // The plane satisfies n . x + d = 0, so a floor at height 3 with a sceneScale of 100 gives
        // d = -300.
        floorDistance = -double(settings.floorHeight) * sceneScale;
    }

    // Second pass: the surroundings. Bodies of links are skipped here, whether or not the first
    // pass accepted them.
    for (const QvCollisionBody& source : view.bodies) {
        Body body;
        if (source.kind == QvCollisionBodyKind::kStatic) {
            body.pose = source.pose;
        } else {
            const QvEntity e = source.entity;
            if (!QvRegistry.valid(e) || findLink(e) >= 0)
                continue;
            const auto* rigid = QvRegistry.try_get<QvRigidComponent>(e);
            if (rigid == nullptr || !rigid->collide)
                continue;
            // A pose from the lookup wins over the one in the view. A body that is neither static
            // nor kinematic and has no such pose is left out.
            const Mat4* animated = lookup ? lookup(e) : nullptr;
            if (animated != nullptr)
                body.pose = toPose(*animated, sceneScale);
            else if (rigid->kinematic)
                body.pose = source.pose;
            else
                continue;
            body.entity = e;
            body.parent = Scene::getParent(e);
            body.root = Scene::root(e);
            body.group = rigid->collisionGroup;
        }
        if (addPieces(body, source.firstShape, source.shapeCount, true) > body.firstPiece)
            bodies.push_back(body);
    }

    // Without a floor, a contact needs at least two bodies.
    if (!useFloor && bodies.size() <= 1)
        return;
    if (anchor() == 0)
        return;
    // Makes the current pose, including any correction from hold(), the reference for the push
    // stage in place of the original target.
    for (Link& link : links) {
        link.keyedLocal = link.local;
        link.keyedPosition = link.position;
    }
    pushIteration();
}

void Solver::writeOutput(Tween::PoseMap& out) const {
    for (const Link& link : links) {
        const Vec3 p = link.position / unitScale;
        Mat4 result;
        // If the rotation is still the target within 1e-7 radians, the evaluated matrix is reused,
        // which keeps its scale; the other branch builds one from the rotation alone.
        if (link.hasMatrix && Math::toRotationVector(link.tweenedWorld.conjugated() * link.world).length() < 1e-7) {
            result = link.matrix;
            // A root that has not moved keeps its translation exactly, without the rounding of a
            // trip through solver lengths.
            if (link.parent >= 0 || link.pinned || !same(link.position, link.tweenedPosition))
                result[3] = {p, 1.0};
        } else {
            result = Math::toMatrix(link.world);
            result[3] = {p, 1.0};
        }
        out[link.entity] = result;
    }
}

// b's position is turned by a before a's is added: with a at (1, 0, 0) turned 90 degrees about z,
// a b at (2, 0, 0) lands at (1, 2, 0).
Pose compose(const Pose& a, const Pose& b) {
    return {(a.rotation * b.rotation).normalized(), a.rotation.transformVector(b.position) + a.position};
}

Pose toPose(const Mat4& matrix, double scale) {
    const Mat4 rotation = Math::descaleMatrix(matrix);
    return {Math::rotationOf(rotation), matrix.translation() * scale};
}

} // namespace TweenSolver

QvStatus Tween::solve(QvEntity solver, QvEntity clip, double time, const Options& options,
                      const QvSampleTable<QvTransformComponent>& transforms,
                      const QvSampleTable<QvDriveComponent>* drives, const Lookup& lookup, PoseMap& out) {
    auto& instances = QvGlobals->ctx().emplace<TweenSolver::Instances>();
    // A solve keeps its working state in the instance, so two of the same kind must not overlap.
    // One without a lookup, started from inside a lookup call, uses the other instance and leaves
    // the outer solve's links intact.
    TweenSolver::Solver& instance = lookup ? instances.withLookup : instances.withoutLookup;
    return instance.solve(solver, clip, time, options, transforms, drives, lookup, out);
}

} // namespace Quorvel
