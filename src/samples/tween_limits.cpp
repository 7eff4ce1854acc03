// The tween solver's tweened rotations (a keyed marker's rotation between two keys, relative to its parent's own
// tweened rotation, cached per solve), its joint limits (twist and swing bounds from the backend's oriented joint,
// widened so that the keyed poses always satisfy them), the loosening of chains, and the damped linear solve.
#include "samples/tween_solver.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "scene/curves/clip_channel.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <algorithm>
#include <cmath>

namespace Quorvel::TweenSolver {

namespace {

// Stretches the bounds just far enough to take in one local rotation, and leaves them alone if it
// already fits. With twist bounds of -0.5 and 0.5, a twist of 0.8 raises the upper bound to 0.8.
// The frames and elliptic settings must be in place first, since values() reads them.
void widen(Limit& limit, const Quat& local) {
    std::array<double, 3> v{};
    limit.values(local, v);
    for (int i = 0; i < 3; ++i) {
        limit.lower[i] = std::min(limit.lower[i], v[i]);
        limit.upper[i] = std::max(limit.upper[i], v[i]);
    }
}

} // namespace

void Limit::values(const Quat& q, std::array<double, 3>& out) const {
    Quat r = frameA * q * frameB;
    // q and -q are the same rotation, so choosing w >= 0 gives both the same angles and keeps the
    // twist within half a turn either way.
    if (r.w() < 0.0)
        r = -r;
    // The twist is the x and w part of r, scaled to unit length. Where both vanish, in a half-turn
    // swing, that division has no answer, so the identity is used and all of r counts as swing.
    const double d = std::sqrt(r.x() * r.x() + r.w() * r.w());
    const Quat twist = d > 1e-9 ? Quat{Vec3{r.x() / d, 0.0, 0.0}, r.w() / d} : Quat{};
    const Quat swing = r * twist.conjugated();
    const double sign = swing.w() < 0.0 ? -1.0 : 1.0;
    out[0] = 2.0 * std::atan2(twist.x(), twist.w());
    // y / (1 + w) is the tangent of a quarter of the angle, hence the factor 4. A pure swing of 90
    // degrees about y has y = w = 0.707, and 4 * atan(0.414) = 1.571.
    const double y = 4.0 * std::atan2(sign * swing.y(), 1.0 + std::abs(swing.w()));
    const double z = 4.0 * std::atan2(sign * swing.z(), 1.0 + std::abs(swing.w()));
    if (elliptic) {
        // On the edge of the ellipse this equals the smaller limit, the bound findLimit() sets.
        // With limits 0.6 and 0.3, y = 0.36 and z = 0.24 give hypot(0.6, 0.8) * 0.3 = 0.3.
        out[1] = std::hypot(y / swingY, z / swingZ) * std::min(swingY, swingZ);
        out[2] = 0.0;
    } else {
        out[1] = y;
        out[2] = z;
    }
}

const Quat& Solver::keyed(int link, Key key) {
    Link& l = links[link];
    if (!l.keyReady[key]) {
        const Mat4* matrices[4] = {&l.span.previousMatrix, &l.span.startMatrix, &l.span.endMatrix, &l.span.nextMatrix};
        l.keyRotations[key] = Math::rotationOf(*matrices[key]);
        l.keyReady[key] = true;
    }
    return l.keyRotations[key];
}

Quat Solver::tweenedAt(int link, double t) {
    const Link& l = links[link];
    // Relies on tweenedWorld being filled already, which is why solve() visits parents before
    // children.
    if (t == time)
        return l.tweenedWorld;
    if (t == l.span.startKey.time)
        return keyed(link, kFrom);
    if (t == l.span.endKey.time)
        return keyed(link, kTo);
    if (l.span.hasPrevious && t == l.span.previousKey.time)
        return keyed(link, kBefore);
    if (l.span.hasNext && t == l.span.nextKey.time)
        return keyed(link, kAfter);
    for (const TweenedRotation& cached : tweenCache)
        if (cached.link == link && cached.time == t)
            return cached.rotation;

    // t may lie outside the span stored in the link, for instance at a child's key time, so the
    // span and its key rotations are read afresh.
    QvMatrixSpan span;
    l.channel->matrixSpan(t, span);
    Quat result;
    const int parent = l.parent;
    if (parent >= 0 && span.tweens(t)) {
        const std::array<Quat, 4> keys{span.hasPrevious ? Math::rotationOf(span.previousMatrix) : Quat{},
                                       Math::rotationOf(span.startMatrix), Math::rotationOf(span.endMatrix),
                                       span.hasNext ? Math::rotationOf(span.nextMatrix) : Quat{}};
        const Quat q = tweenedFrom(parent, span, keys, t);
        result = (tweenedAt(parent, t) * q).normalized();
    } else {
        result = Math::rotationOf(span.evaluate(t));
    }
    tweenCache.push_back({link, t, result});
    return result;
}

Quat Solver::tweenedFrom(int parent, const QvMatrixSpan& span, const std::array<Quat, 4>& keys, double t) {
    const auto localAt = [&](Key key, double keyTime) {
        // Each key is measured against the parent's tweened rotation at that key's own time, so
        // multiplying by the parent again at a key time gives back the keyed rotation.
        return (tweenedAt(parent, keyTime).conjugated() * keys[key]).normalized();
    };
    const Quat a = localAt(kFrom, span.startKey.time);
    const Quat b = localAt(kTo, span.endKey.time);
    if (span.isLinear()) {
        const double u = std::clamp((t - span.startKey.time) / (span.endKey.time - span.startKey.time), 0.0, 1.0);
        return Math::slerpShortestPath(a, b, u);
    }
    // The copy keeps the key times and swaps in parent-relative rotations; only the rotation of
    // the evaluated matrix is used.
    QvMatrixSpan local = span;
    local.startMatrix = Math::toMatrix(a);
    local.endMatrix = Math::toMatrix(b);
    if (span.hasPrevious)
        local.previousMatrix = Math::toMatrix(localAt(kBefore, span.previousKey.time));
    if (span.hasNext)
        local.nextMatrix = Math::toMatrix(localAt(kAfter, span.nextKey.time));
    return Math::rotationOf(local.evaluate(t));
}

void Solver::findLimit(int link) {
    Link& l = links[link];
    if (l.limitFound)
        return;
    // Set before the early returns, so a link without a usable joint is not looked up again.
    l.limitFound = true;
    if (l.parent < 0 || !fetchView())
        return;
    const auto joint = std::find_if(view.joints.begin(), view.joints.end(),
                                    [&](const QvCollisionJoint& candidate) { return candidate.entity == l.entity; });
    if (joint == view.joints.end() || !joint->limit.enabled)
        return;
    Limit& limit = l.limit;
    // With these frames values() measures the child's joint frame as seen from the parent's joint
    // frame.
    limit.frameA = Math::rotationOf(joint->parentFrame).conjugated();
    limit.frameB = Math::rotationOf(joint->childFrame);
    const double swing1 = joint->limit.swing1;
    const double swing2 = joint->limit.swing2;
    limit.elliptic = swing1 > 0.0 && swing2 > 0.0 && joint->limit.limitMode == 0;
    limit.enabled = true;
    const double slots[3] = {joint->limit.twist, swing1, swing2};
    for (int i = 0; i < 3; ++i) {
        // A negative slot locks the angle at zero, a positive one bounds it both ways, and zero
        // leaves it unbounded. Slots of -1, 0.5 and 0 lock the twist, hold the y swing within 0.5
        // and free the z swing.
        if (slots[i] < 0.0) {
            limit.lower[i] = -0.0;
            limit.upper[i] = 0.0;
        } else if (slots[i] > 0.0) {
            limit.lower[i] = -slots[i];
            limit.upper[i] = slots[i];
        }
    }
    if (limit.elliptic) {
        limit.swingY = swing1;
        limit.swingZ = swing2;
        // Replaces the separate swing bounds from the loop: the elliptic measure is one value that
        // is never negative, so an upper bound is enough.
        limit.lower[1] = -DBL_MAX;
        limit.upper[1] = std::min(swing1, swing2);
        limit.lower[2] = -DBL_MAX;
        limit.upper[2] = DBL_MAX;
    }
    widen(limit, l.tweenedLocal);
    if (l.tweening) {
        widen(limit, tweenedAt(l.parent, l.span.startKey.time).conjugated() * keyed(link, kFrom));
        widen(limit, tweenedAt(l.parent, l.span.endKey.time).conjugated() * keyed(link, kTo));
    }
}

void Solver::freeLink(int link, std::vector<std::uint8_t>& freeDofs) {
    const Link& l = links[link];
    for (int k = 0; k < 3; ++k)
        freeDofs[l.rotationDof + k] = 1;
    findLimit(link);
    if (l.translationDof >= 0 && !l.pinned)
        for (int k = 0; k < 3; ++k)
            freeDofs[l.translationDof + k] = 1;
}

void Solver::loosen(int link, std::vector<std::uint8_t>& freeDofs, int stop) {
    if (link < 0)
        return;
    // Climbs to the nearest ancestor with several children, or else to the top of the chain. That
    // link itself is not loosened.
    int branching = links[link].parent;
    while (branching >= 0 && links[branching].children <= 1 && links[branching].parent >= 0)
        branching = links[branching].parent;
    if (link == stop || link == branching)
        return;
    double c = 1.0;
    for (int q = link; q >= 0 && q != branching && q != stop; q = links[q].parent) {
        Link& l = links[q];
        // The flag must be read before freeLink() sets it: a link that is already free keeps the
        // smaller weight, a newly freed one takes c. From the starting link upwards c runs 1, 4,
        // 16.
        l.weight = freeDofs[l.rotationDof] != 0 ? std::min(c, l.weight) : c;
        freeLink(q, freeDofs);
        c *= 4.0;
    }
}

bool Solver::solveDamped(double& stepMax) {
    const int n = system.size;
    system.savedNormal = system.normal;
    system.savedRhs = system.rhs;
    using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic>;
    double lambda = 0.0;
    for (int attempt = 0; attempt < 9; ++attempt) {
        if (attempt > 0) {
            // The first attempt is undamped; later ones add 1, 10, 100 and so on up to 1e7 to the
            // diagonal. Both arrays are restored first because the previous attempt factorised and
            // solved in place.
            lambda = attempt == 1 ? 1.0 : lambda * 10.0;
            std::copy(system.savedNormal.begin(), system.savedNormal.end(), system.normal.begin());
            std::copy(system.savedRhs.begin(), system.savedRhs.end(), system.rhs.begin());
            for (int i = 0; i < n; ++i)
                system.normal[static_cast<std::size_t>(i) * n + i] += lambda;
        }
        // Symmetric, so the row-major storage reads as the same matrix column-major; factorised in place.
        Eigen::Map<Matrix> normal(system.normal.data(), n, n);
        Eigen::Map<Eigen::VectorXd> rhs(system.rhs.data(), n);
        Eigen::LLT<Eigen::Ref<Matrix>> factor(normal);
        if (factor.info() != Eigen::Success) {
            if (attempt == 8)
                return false;
            continue;
        }
        factor.solveInPlace(rhs);
        // Taking the maximum of an empty vector is not allowed, so a system with no unknowns
        // reports a zero step. A step above 0.5 is retried with more damping, except on the last
        // attempt, which accepts any size.
        stepMax = n == 0 ? 0.0 : rhs.cwiseAbs().maxCoeff();
        if (stepMax <= 0.5 || attempt == 8)
            return true;
    }
    return true;
}

} // namespace Quorvel::TweenSolver
