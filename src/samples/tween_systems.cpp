// The least-squares systems of the tween solver: each term adds w r^2 to the cost and, unless only the cost is
// asked for, w J^T r and w J^T J to the dense normal equations over the free DOFs, built row by row into two reused
// vectors. Steps come from the damped solve, are searched along by golden sections on the true cost, and iterate
// a bounded number of times.
#include "samples/tween_solver.h"

#include "foundation/math/conversions.h"
#include "scene/hierarchy.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::TweenSolver {

namespace {

// The weights set which demand gives way when they conflict: holds before anchors, anchors before
// joint limits, and the pull on the root's position far below all three. A residual of 0.01 costs
// 100 as a hold, 10 as an anchor and 0.1 as a limit, so changing one weight shifts the balance
// with the others.
constexpr double kHoldWeight = 1e6;
constexpr double kAnchorWeight = 1e5;
constexpr double kLimitWeight = 1000.0;
constexpr double kRootWeight = 1e-4;
constexpr double kGolden = 0.6180339887498949;
constexpr int kHoldSteps = 10;
constexpr int kPushSteps = 20;
constexpr int kReleaseRounds = 4;

const Vec3 kAxes[3] = {Vec3{1.0, 0.0, 0.0}, Vec3{0.0, 1.0, 0.0}, Vec3{0.0, 0.0, 1.0}};

} // namespace

// Packs the free DOFs into consecutive columns and marks the rest with -1, which the row builders
// test before they add an entry. Flags 0, 1, 1, 0, 1 give columns -1, 0, 1, -1, 2 and size 3. The
// flags must cover dofCount entries.
void Solver::number(const std::vector<std::uint8_t>& freeDofs) {
    system.column.assign(static_cast<std::size_t>(dofCount), -1);
    system.size = 0;
    for (int i = 0; i < dofCount; ++i)
        if (freeDofs[i] != 0)
            system.column[i] = system.size++;
    // The matrix is stored row by row, size squared. Resizing keeps old values, so assemble() has
    // to zero both vectors before terms are added.
    const auto n = static_cast<std::size_t>(system.size);
    system.normal.resize(n * n);
    system.rhs.resize(n);
}

// Appends the derivative of dot(direction, p), times w, for each free DOF from the link up to its
// root. It does not clear the row, which lets apart() put two chains into one.
void Solver::point(int link, const Vec3& p, const Vec3& direction, double w) {
    for (int q = link; q >= 0; q = links[q].parent) {
        const Link& at = links[q];
        // Turning about world axis k through the link's position moves p by axis x (p - position);
        // its dot with direction is component k of this cross product. With p - position = (1, 0,
        // 0) and direction (0, 1, 0) the result is (0, 0, 1): only the turn about z moves p along
        // y.
        const Vec3 derivative = Math::cross(p - at.position, direction);
        for (int k = 0; k < 3; ++k) {
            const int c = system.column[at.rotationDof + k];
            if (c >= 0) {
                system.rowColumns.push_back(c);
                system.rowValues.push_back(w * derivative[k]);
            }
        }
        if (at.translationDof < 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            const int c = system.column[at.translationDof + k];
            if (c >= 0) {
                system.rowColumns.push_back(c);
                system.rowValues.push_back(w * direction[k]);
            }
        }
    }
}

// A column may occur twice in a row, when both bodies of an anchor hang from the same link. The
// double loop adds every pair, so the entries act as their sum: 2 and -2 on one column add 4 - 4 -
// 4 + 4 = 0, and the shared link gets no say.
void Solver::addRows(double residual, double weight) {
    if (system.costOnly)
        return;
    const int n = system.size;
    const std::size_t count = system.rowColumns.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int ci = system.rowColumns[i];
        const double wi = weight * system.rowValues[i];
        system.rhs[ci] += wi * residual;
        double* row = system.normal.data() + static_cast<std::size_t>(ci) * n;
        for (std::size_t j = 0; j < count; ++j)
            row[system.rowColumns[j]] += wi * system.rowValues[j];
    }
}

// The cost grows even when the row is empty or only the cost is asked for, so trial costs and the
// cost of a full assembly stay comparable.
void Solver::addTerm(double residual, double weight) {
    system.cost += weight * residual * residual;
    addRows(residual, weight);
}

void Solver::holding() {
    holdError = 0.0;
    for (const Hold& held : holds) {
        const Link& link = links[held.link];
        const Vec3 e = link.position - held.position;
        const Vec3 rho = Math::toRotationVector(link.world * held.rotation.conjugated());
        // Distance and angle in radians share one maximum, refreshed by every assembly, including
        // the cost-only ones of the line search. holdIteration() reads it as its stop test.
        holdError = std::max({holdError, e.length(), rho.length()});
        for (int k = 0; k < 3; ++k) {
            system.rowColumns.clear();
            system.rowValues.clear();
            if (!system.costOnly)
                point(held.link, link.position, kAxes[k], 1.0);
            addTerm(e[k], kHoldWeight);
        }
        // Turning any ancestor about a world axis turns the held link by the same angle, so each
        // free rotation DOF on the chain gets derivative 1. This holds for small rho, which the
        // repeated steps approach.
        for (int k = 0; k < 3; ++k) {
            system.rowColumns.clear();
            system.rowValues.clear();
            if (!system.costOnly)
                for (int q = held.link; q >= 0; q = links[q].parent) {
                    const int c = system.column[links[q].rotationDof + k];
                    if (c != -1) {
                        system.rowColumns.push_back(c);
                        system.rowValues.push_back(1.0);
                    }
                }
            addTerm(rho[k], kHoldWeight);
        }
    }
}

// Returns true when the anchor is violated, that is when d is negative, and then leaves its row in
// the shared vectors; the caller must use it before another row is built. With only the cost asked
// for, the row stays empty. The row differentiates the two points and keeps n constant.
bool Solver::apart(const Anchor& anchor, double& d) {
    const Link& a = links[bodies[anchor.bodyA].link];
    const Vec3 pA = a.position + a.world.transformVector(anchor.pointA);
    // Without a second body the point and normal are used as they stand, in world space, and only
    // body A gets entries.
    const int bLink = anchor.bodyB >= 0 ? bodies[anchor.bodyB].link : -1;
    Vec3 pB = anchor.pointB;
    Vec3 n = anchor.normal;
    if (bLink >= 0) {
        const Link& b = links[bLink];
        pB = b.position + b.world.transformVector(anchor.pointB);
        n = b.world.transformVector(anchor.normal);
    }
    // With n = (0, 1, 0), offset 0, pA at height 0.25 and pB at 0, d is -0.25 and the anchor
    // counts as violated.
    d = Math::dot(n, pB - pA) + anchor.offset;
    if (d >= 0.0)
        return false;
    system.rowColumns.clear();
    system.rowValues.clear();
    if (system.costOnly)
        return true;
    // d shrinks when pA moves along n and grows when pB does, hence -1 here and +1 for the other
    // chain.
    point(bodies[anchor.bodyA].link, pA, n, -1.0);
    if (bLink >= 0)
        point(bLink, pB, n, 1.0);
    return true;
}

// For residuals that depend on their own DOF alone with slope 1. A DOF that is not free still adds
// its cost but no row.
void Solver::diagonalTerms(int firstDof, const Vec3& residual, double weight) {
    for (int k = 0; k < 3; ++k) {
        system.rowColumns.clear();
        system.rowValues.clear();
        const int c = system.column[firstDof + k];
        if (c >= 0 && !system.costOnly) {
            system.rowColumns.push_back(c);
            system.rowValues.push_back(1.0);
        }
        addTerm(residual[k], weight);
    }
}

void Solver::linkTerms() {
    std::array<double, 3> v{};
    std::array<double, 3> shifted{};
    std::array<double, 3> excess{};
    std::array<std::array<double, 3>, 3> derivative{};
    for (const int l : order) {
        const Link& link = links[l];
        // The first rotation column stands for all three: a link whose rotation is not free adds
        // no pose, root or limit term.
        const int first = system.column[link.rotationDof];
        if (first < 0)
            continue;
        const Quat parentWorld = link.parent >= 0 ? links[link.parent].world : Quat{};

        // The difference from the keyed rotation is in the parent's frame, while the DOFs turn
        // about world axes, so the vector is carried to world space first.
        diagonalTerms(link.rotationDof,
                      parentWorld.transformVector(Math::toRotationVector(link.local * link.keyedLocal.conjugated())),
                      link.weight);
        if (link.translationDof >= 0)
            diagonalTerms(link.translationDof, link.position - link.keyedPosition, kRootWeight);

        if (!link.limit.enabled)
            continue;
        link.limit.values(link.local, v);
        bool violated = false;
        // The excess keeps its sign: with limits -0.5 and 0.5, a value of 0.7 gives 0.2 and -0.6
        // gives -0.1. Values inside the range give exactly 0, which the tests below rely on.
        for (int i = 0; i < 3; ++i) {
            excess[i] = v[i] > link.limit.upper[i]   ? v[i] - link.limit.upper[i]
                        : v[i] < link.limit.lower[i] ? v[i] - link.limit.lower[i]
                                                     : 0.0;
            violated = violated || excess[i] != 0.0;
        }
        if (!violated)
            continue;
        if (system.costOnly) {
            for (int i = 0; i < 3; ++i)
                system.cost += kLimitWeight * excess[i] * excess[i];
            continue;
        }
        // The limit values have no closed derivative here, so each world axis is nudged by 1e-6
        // and the change divided by it. The nudge is brought into the parent's frame in the same
        // way as step() applies a rotation.
        for (int k = 0; k < 3; ++k) {
            const Quat delta = Math::fromRotationVector(kAxes[k] * 1e-6);
            link.limit.values((parentWorld.conjugated() * delta * parentWorld) * link.local, shifted);
            for (int i = 0; i < 3; ++i)
                derivative[i][k] = (shifted[i] - v[i]) / 1e-6;
        }
        for (int i = 0; i < 3; ++i) {
            if (excess[i] == 0.0)
                continue;
            system.rowColumns.clear();
            system.rowValues.clear();
            for (int k = 0; k < 3; ++k) {
                const int c = system.column[link.rotationDof + k];
                if (c >= 0) {
                    system.rowColumns.push_back(c);
                    system.rowValues.push_back(derivative[i][k]);
                }
            }
            addTerm(excess[i], kLimitWeight);
        }
    }
}

// Sums the terms at the current pose. Anchors take part only in the push phase. In cost-only mode
// the matrix and right side stay untouched, which matters because rhs holds the solved step during
// a line search.
void Solver::assemble(Phase phase) {
    system.cost = 0.0;
    if (!system.costOnly) {
        std::fill(system.normal.begin(), system.normal.end(), 0.0);
        std::fill(system.rhs.begin(), system.rhs.end(), 0.0);
    }
    holding();
    if (phase == Phase::kPush) {
        for (const Anchor& anchor : anchors) {
            double d = 0.0;
            if (!apart(anchor, d))
                continue;
            // A released anchor still counts in the cost and is left out of the equations only, so
            // the cost does not change with the released flags.
            system.cost += kAnchorWeight * d * d;
            if (!anchor.released)
                addRows(d, kAnchorWeight);
        }
    }
    linkTerms();
}

// Sets the pose to the saved one moved by -alpha times the solution in rhs and returns its cost.
// Trials start from the saved pose and do not add up, so savePose() must have run. The minus sign
// belongs to a right side built from +J^T r.
double Solver::step(double alpha, Phase phase) {
    const auto& x = system.rhs;
    for (const int l : order) {
        Link& link = links[l];
        const int c = system.column[link.rotationDof];
        if (c < 0)
            continue;
        const Quat r = Math::fromRotationVector(Vec3{x[c], x[c + 1], x[c + 2]} * -alpha);
        if (link.parent < 0) {
            link.local = (r * savedLocal[l]).normalized();
            if (link.translationDof >= 0) {
                const int t = system.column[link.translationDof];
                link.position = t >= 0 ? savedPosition[l] - Vec3{x[t], x[t + 1], x[t + 2]} * alpha : savedPosition[l];
            }
        } else {
            // The world-axis rotation is expressed in the parent's saved frame, not its moved one,
            // so the order in which links are set has no influence.
            const Quat& p = savedWorld[link.parent];
            link.local = ((p.conjugated() * r * p) * savedLocal[l]).normalized();
        }
    }
    place();
    system.costOnly = true;
    assemble(phase);
    return system.cost;
}

void Solver::savePose() {
    savedLocal.resize(links.size());
    savedWorld.resize(links.size());
    savedPosition.resize(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        savedLocal[i] = links[i].local;
        savedWorld[i] = links[i].world;
        savedPosition[i] = links[i].position;
    }
    system.costOnly = true;
}

// World rotations are not copied back; place() follows the restored local rotations and positions.
// Unlike savePose(), this ends cost-only mode.
void Solver::restorePose() {
    for (std::size_t i = 0; i < links.size(); ++i) {
        links[i].local = savedLocal[i];
        links[i].position = savedPosition[i];
    }
    system.costOnly = false;
    place();
}

// Takes alpha0 at once if it lowers the cost, otherwise narrows [0, alpha0] by golden sections. On
// true the pose stands at alpha with cost best; on false the saved pose is back.
bool Solver::lineSearch(double c0, double alpha0, Phase phase, double& alpha, double& best) {
    const double f0 = step(alpha0, phase);
    if (f0 < c0) {
        alpha = alpha0;
        best = f0;
        step(alpha, phase);
        return true;
    }
    double a = 0.0;
    double b = alpha0;
    double x1 = alpha0 - alpha0 * kGolden;
    double x2 = alpha0 * kGolden;
    double f1 = step(x1, phase);
    double f2 = step(x2, phase);
    best = f0;
    alpha = alpha0;
    const auto keepBest = [&] {
        if (f1 < best) {
            best = f1;
            alpha = x1;
        }
        if (f2 < best) {
            best = f2;
            alpha = x2;
        }
    };
    // Each pass reuses one inner point and evaluates one new one. From alpha0 = 1 the points are
    // 0.382 and 0.618; if the left is cheaper, the range becomes [0, 0.618] with points 0.236 and
    // 0.382. Eleven passes leave about 0.005 of the range.
    for (int i = 0; i < 11; ++i) {
        keepBest();
        if (f2 > f1) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - (b - a) * kGolden;
            f1 = step(x1, phase);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + (b - a) * kGolden;
            f2 = step(x2, phase);
        }
    }
    // The last pass evaluated a point that the loop has not compared yet.
    keepBest();
    // best began at f0, which did not beat c0, so it has to be tested. The last trial need not be
    // the best one, hence the extra step() to put the pose there.
    if (best < c0) {
        step(alpha, phase);
        return true;
    }
    restorePose();
    return false;
}

bool Solver::solvePhase(Phase phase, double& c0, double& stepMax) {
    system.costOnly = false;
    assemble(phase);
    c0 = system.cost;
    return solveDamped(stepMax);
}

bool Solver::searchStep(double c0, double stepMax, Phase phase, double& alpha, double& best) {
    // Limits stepMax * alpha0 to 0.5: a stepMax of 2 starts at 0.25, one of 0.4 at the full step.
    const double alpha0 = stepMax > 0.5 ? 0.5 / stepMax : 1.0;
    savePose();
    const bool accepted = lineSearch(c0, alpha0, phase, alpha, best);
    system.costOnly = false;
    return accepted;
}

// Pulls the held links to their targets over the DOFs already numbered. The assembly up front only
// serves to fill holdError for the current pose; later values come from the line search.
void Solver::holdIteration() {
    system.costOnly = true;
    assemble(Phase::kHold);
    system.costOnly = false;
    for (int budget = kHoldSteps; budget > 0; --budget) {
        if (holdError < 1e-6 || system.size == 0)
            return;
        double c0 = 0.0;
        double stepMax = 0.0;
        if (!solvePhase(Phase::kHold, c0, stepMax))
            return;
        double alpha = 0.0;
        double best = 0.0;
        if (!searchStep(c0, stepMax, Phase::kHold, alpha, best))
            return;
        // Stops when the gain is under a millionth of the cost, 0.0002 for a cost of 200, or when
        // the step taken is tiny.
        if (c0 * 1e-6 > c0 - best || stepMax * alpha < 1e-7)
            return;
    }
}

void Solver::pushIteration() {
    // Cleared once and not per round, so DOFs loosened for earlier anchors stay free while the set
    // of anchors changes.
    free.assign(static_cast<std::size_t>(dofCount), 0);
    bool converged = false;
    for (int budget = kPushSteps; budget > 0; --budget) {
        for (const Anchor& anchor : anchors) {
            const Body& a = bodies[anchor.bodyA];
            if (anchor.bodyB < 0) {
                loosen(a.link, free, -1);
                continue;
            }
            const Body& b = bodies[anchor.bodyB];
            // The first link on one chain that belongs to the other body's entity or one of its scene ancestors.
            const auto meeting = [this](int link, QvEntity other) {
                if (other == QvNull)
                    return -1;
                ancestors.clear();
                // The length test ends the walk even if the parents formed a cycle: with 3 links
                // it stops at 5 entities.
                for (QvEntity e = other; e != QvNull && ancestors.size() <= links.size() + 1; e = Scene::getParent(e))
                    ancestors.push_back(e);
                for (int q = link; q >= 0; q = links[q].parent)
                    if (std::find(ancestors.begin(), ancestors.end(), links[q].entity) != ancestors.end())
                        return q;
                return -1;
            };
            loosen(a.link, free, meeting(a.link, b.entity));
            if (b.solid)
                loosen(b.link, free, meeting(b.link, a.entity));
        }
        // Columns must be renumbered after loosening and before assembly, since the free set may
        // have grown. Each round also starts with all anchors back in the equations.
        number(free);
        for (Anchor& anchor : anchors)
            anchor.released = false;
        if (system.size == 0)
            return;

        double c0 = 0.0;
        double stepMax = 0.0;
        if (!solvePhase(Phase::kPush, c0, stepMax))
            return;
        // Anchors may only push. Where the solved step would carry one past contact, its squared
        // term would pull the bodies back together, so it is dropped and the system solved again,
        // at most four times.
        for (int round = 0; round < kReleaseRounds; ++round) {
            bool released = false;
            for (Anchor& anchor : anchors) {
                if (anchor.released)
                    continue;
                double d = 0.0;
                if (!apart(anchor, d))
                    continue;
                double predicted = d;
                // Linear forecast of d after the full step: d = -0.02 with a row product of -0.05
                // gives 0.03, so the anchor is released.
                for (std::size_t i = 0; i < system.rowColumns.size(); ++i)
                    predicted -= system.rowValues[i] * system.rhs[system.rowColumns[i]];
                if (predicted > 0.0) {
                    anchor.released = true;
                    released = true;
                }
            }
            if (!released)
                break;
            // Assembly overwrites the solution in rhs, so it waits until all anchors have been
            // forecast, and a new solve must follow. c0 stays valid because the pose has not
            // moved.
            assemble(Phase::kPush);
            if (!solveDamped(stepMax))
                return;
        }

        double alpha = 0.0;
        double best = 0.0;
        const bool accepted = searchStep(c0, stepMax, Phase::kPush, alpha, best);
        // A stalled round gets one more chance if anchor() returns non-zero; a second stalled
        // round in a row ends the loop. Any round with progress resets this.
        if (!accepted || c0 - best < c0 * 1e-6 || stepMax * alpha < 1e-7) {
            if (anchor() == 0 || converged)
                return;
            converged = true;
        } else {
            anchor();
            converged = false;
        }
    }
}

} // namespace Quorvel::TweenSolver
