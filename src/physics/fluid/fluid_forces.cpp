/*
 * Turns the fluid around a solver's bodies into one force and one torque per body for the coming
 * step. applyFluidForces gathers what the bodies share into a Common, skips those that cannot
 * respond and passes the rest to bodyForce. That measures the displaced volume through _displaced,
 * samples drag and lift through _wrench at the present velocity and at six nudged ones, solves for
 * the acceleration, limits its energy and converts it back to a force. The placed list is passed
 * from body to body just to reuse its storage.
 */
#include "physics/fluid/fluid_forces.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/modes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Quorvel::fluid {

namespace {

using Vector3 = Math::Vector3<double>;
using Matrix3 = Math::Matrix3<double>;
using Vector6 = std::array<double, 6>;
using Matrix6 = std::array<std::array<double, 6>, 6>;

enum FluidShape : std::int16_t { kNone = 0, kEllipsoid = 1, kInertiaBox = 2, kPlate = 3 };

Vector3 toUnits(const btVector3& v) {
    return Vector3{double(v.x()), double(v.y()), double(v.z())} * kUnitsPerMetre;
}

Vector3 widened(const btVector3& v) {
    return {double(v.x()), double(v.y()), double(v.z())};
}

Pose poseOf(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return {toUnits(t.getOrigin()), Math::Quaternion<double>{widened(btVector3(q.x(), q.y(), q.z())), double(q.w())}};
}

// b is given in a's frame: its position is turned by a before a's origin is added, so swapping the
// arguments gives a different pose.
Pose compose(const Pose& a, const Pose& b) {
    return {a.rotation.toMatrix() * b.position + a.position, a.rotation * b.rotation};
}

Matrix3 diagonal(const Vector3& d) {
    return Matrix3::fromDiagonal(d);
}

// Partial pivoting, the upper row kept on a tie; false for a pivot below 1e-30.
bool solve(Matrix6 a, Vector6 b, Vector6& x) {
    // Elimination works on by-value copies, so the caller's matrix stays as it was, and x is
    // written only after no pivot has failed.
    for (int col = 0; col < 6; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 6; ++row)
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        if (std::abs(a[pivot][col]) < 1e-30)
            return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (int row = col + 1; row < 6; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (int k = col; k < 6; ++k)
                a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    for (int row = 5; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < 6; ++k)
            sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return true;
}

Fluid::Coefficients coefficientsOf(const QvRigidComponent& rigid) {
    return {double(rigid.fluidBluntDrag), double(rigid.fluidSlenderDrag), double(rigid.fluidAngularDrag),
            double(rigid.fluidKuttaLift), double(rigid.fluidMagnusLift),  double(rigid.fluidStallLift)};
}

// What is the same for the bodies of one substep, worked out once in applyFluidForces. n is the
// unit vector along axis up, and height is measured along it in physical units.
struct Common {
    double density{0.0};
    double viscosity{0.0};
    Vector3 flow;
    bool windless{true};
    int up{1};
    Vector3 n;
    double height{0.0};
    bool surface{false};
    double surfaceDamping{0.0};
};

// The per-body solve; false leaves the body without fluid force this substep.
bool bodyForce(const BodySlot& slot, const btTransform& actorPose, const QvRigidComponent& rigid, const Common& common,
               const btVector3& worldGravity, const QvEntity entity, double dt, std::vector<Placed>& placed,
               btVector3& forceOut, btVector3& torqueOut) {
    const btRigidBody* body = slot.body;
    Medium medium{coefficientsOf(rigid), common.density, common.viscosity, common.flow, 1.0};

    // G places the shapes and volumes, which are stored relative to the actor; C is the centre of
    // mass, about which torques are taken.
    const Pose G = poseOf(actorPose);
    const Pose C = poseOf(body->getWorldTransform());
    const Vector3 v = toUnits(body->getLinearVelocity());
    const Vector3 w = widened(body->getAngularVelocity());
    const double m = float(slot.mass) > 1e-9f ? slot.mass : 9.999999717180685e-10;
    const Vector3& I = slot.angularMass;
    const Matrix3 R = C.rotation.toMatrix();
    const Matrix3 Iw = R * diagonal(I) * R.transposed();

    placed.clear();
    const auto* ellipsoids = QvRegistry.try_get<Ellipsoids>(entity);
    // An inertia box has neither pointer set, which is how _wrench recognises it, and it keeps a
    // zero offset because it sits at the centre of mass.
    if (rigid.fluidShape == kInertiaBox) {
        Placed shape;
        shape.boxSize = Fluid::inertiaBox(m, I);
        shape.rotation = R;
        placed.push_back(shape);
    } else if (ellipsoids != nullptr) {
        for (const Ellipsoid& e : *ellipsoids) {
            const Pose P = compose(G, e.localPose);
            Placed shape;
            shape.ellipsoid = &e.ellipsoid;
            shape.plate = rigid.fluidShape == kPlate && e.flat ? &e.plate : nullptr;
            shape.rotation = P.rotation.toMatrix();
            shape.offset = P.position - C.position;
            placed.push_back(shape);
        }
    }
    // Without a shape the body gets no buoyancy either, even if it has volumes.
    if (placed.empty())
        return false;

    // A body that ignores gravity also loses its buoyancy, since Fb is built from this same g.
    const Vector3 g = rigid.ignoreGravity ? Vector3{} : toUnits(worldGravity);
    const Volumes& volumes = volumesOf(entity);
    double total = 0.0;
    for (const Volume& volume : volumes)
        total += volume.volume.volume;
    const Matrix3 identity;
    DisplacedVolume displaced;
    if (common.surface) {
        displaced = _displaced(volumes, G, common.n, common.height, identity, C.position, Vector3{});
    } else {
        displaced.volume = total;
        for (const Volume& volume : volumes) {
            const Pose W = compose(G, volume.localPose);
            displaced.moment += volume.volume.volume * (W.rotation.toMatrix() * volume.volume.centroid + W.position);
        }
    }
    const double sub = displaced.volume;
    // With volumes the fraction is submerged over total: 250 of 1000 gives 0.25 and scales drag
    // and lift to a quarter. Without volumes the centre of mass decides, wholly in or wholly out.
    double fraction;
    if (total > 0.0)
        fraction = std::clamp(sub / total, 0.0, 1.0);
    else
        fraction = !common.surface || Math::dot(common.n, C.position) < common.height ? 1.0 : 0.0;
    if (fraction <= 0.0)
        return false;
    medium.scale = fraction;

    const double rho = common.density;
    Vector3 Fb, tb;
    if (sub > 0.0) {
        const Vector3 cb = displaced.moment / sub;
        Fb = -rho * sub * g;
        tb = Math::cross(cb - C.position, Fb);
    }

    Matrix6 D{};
    const double gu = Math::dot(common.n, g);
    // Damping needs a body cut by the surface and gravity pulling against up; a wholly submerged
    // body has no waterline to restore it.
    if (common.surface && common.surfaceDamping > 0.0 && rho > 0.0 && gu < 0.0 && sub > 0.0 && sub < total) {
        const Vector3 M0 = displaced.moment - sub * C.position;
        const double delta = 1e-4 * std::cbrt(total);
        const int a = common.up, b = (a + 1) % 3, c = (a + 2) % 3;
        std::array<std::array<double, 3>, 3> K{};
        // Probes three small moves: k 0 lifts along up, 1 and 2 tilt about the other two axes by
        // 1e-4 radian. The quaternion constants are the sine and cosine of half that angle. The
        // lift follows body size: a volume of 1000000 moves by 0.01.
        for (int k = 0; k < 3; ++k) {
            Matrix3 Rk;
            Vector3 tk;
            double step = 1e-4;
            if (k == 0) {
                tk = delta * common.n;
                step = delta;
            } else {
                Vector3 axis;
                axis[std::size_t(k == 1 ? b : c)] = 1.0;
                Rk = Math::Quaternion<double>{axis * 0.00004999999997916667, 0.99999999875}.toMatrix();
            }
            const DisplacedVolume probe = _displaced(volumes, G, common.n, common.height, Rk, C.position, tk);
            const double dV = probe.volume - sub;
            // Takes the displaced moment about the moved centre and subtracts the old moment
            // carried along by the turn, leaving what the shifted waterline changed.
            const Vector3 dL = (probe.moment - probe.volume * (C.position + tk)) - Rk * M0;
            const Vector3 dTau = -gu * rho * Math::cross(dL, common.n);
            // The signs make a restoring response positive: lifting lowers the volume, so dV and
            // gu are both negative.
            K[0][k] = dV * gu * rho / step;
            K[1][k] = -dTau[std::size_t(b)] / step;
            K[2][k] = -dTau[std::size_t(c)] / step;
        }
        if (K[0][0] > 0.0) {
            // Brings the stiffness into critical-damping form: 2 K s equals 2 c sqrt(K m), with m
            // the displaced mass and c the damping setting. K 400, m 100 and c 0.5 give s 0.25 and
            // D 200. Off-diagonal pairs use the sum of both K entries, which keeps D symmetric.
            const double s = common.surfaceDamping * std::sqrt(rho * sub / K[0][0]);
            const int B = 3 + b, Cc = 3 + c;
            D[a][a] = 2.0 * K[0][0] * s;
            D[a][B] = D[B][a] = (K[0][1] + K[1][0]) * s;
            D[a][Cc] = D[Cc][a] = (K[0][2] + K[2][0]) * s;
            D[B][B] = 2.0 * K[1][1] * s;
            D[B][Cc] = D[Cc][B] = (K[1][2] + K[2][1]) * s;
            D[Cc][Cc] = 2.0 * K[2][2] * s;
        }
    }

    const Fluid::Wrench W0 = _wrench(placed, medium, v, w);
    // The nudges grow with speed so that the differences do not drown in rounding; the bound of 1
    // keeps them above zero at rest.
    const double ev = 1e-6 * std::max((v - common.flow).length(), 1.0);
    const double ew = 1e-6 * std::max(w.length(), 1.0);
    Matrix6 J{};
    for (int i = 0; i < 6; ++i) {
        Vector3 vi = v, wi = w;
        const double eps = i < 3 ? ev : ew;
        (i < 3 ? vi : wi)[std::size_t(i % 3)] += eps;
        const Fluid::Wrench Wi = _wrench(placed, medium, vi, wi);
        for (int r = 0; r < 3; ++r) {
            J[r][i] = (Wi.force[std::size_t(r)] - W0.force[std::size_t(r)]) / eps;
            J[3 + r][i] = (Wi.torque[std::size_t(r)] - W0.torque[std::size_t(r)]) / eps;
        }
    }
    Matrix6 A{};
    Vector6 rhs{};
    const Vector6 state{v[0], v[1], v[2], w[0], w[1], w[2]};
    for (int r = 0; r < 6; ++r) {
        for (int col = 0; col < 6; ++col) {
            double mass = 0.0;
            if (r < 3 && col == r)
                mass = m;
            else if (r >= 3 && col >= 3)
                mass = Iw[std::size_t(col - 3)][std::size_t(r - 3)];
            // The system is (M - dt J + dt D) x = force at the present state, with x the
            // acceleration. The J and D terms count how the force changes during the step, so
            // strong drag does not overshoot.
            A[r][col] = mass - dt * J[r][col] + dt * D[r][col];
        }
        const std::size_t k = std::size_t(r % 3);
        rhs[r] = r < 3 ? m * g[k] + Fb[k] + W0.force[k] : tb[k] + W0.torque[k];
        for (int col = 0; col < 6; ++col)
            rhs[r] -= D[r][col] * state[col];
    }
    Vector6 x{};
    if (!solve(A, rhs, x))
        return false;
    // Bullet's step applies gravity itself, so it is taken out here after having shaped the solve;
    // otherwise it would count twice.
    Vector3 dv = (Vector3{x[0], x[1], x[2]} - g) * dt;
    Vector3 dw = Vector3{x[3], x[4], x[5]} * dt;

    const Vector3 vr = v - common.flow + g * dt;
    Vector3 inverse;
    for (int i = 0; i < 3; ++i)
        inverse[std::size_t(i)] = I[std::size_t(i)] < 1e-9 ? 999999999.9999999 : 1.0 / I[std::size_t(i)];
    const Matrix3 IwInverse = R * diagonal(inverse) * R.transposed();
    // The yardstick is the energy that gravity and buoyancy alone would give; drag and lift may
    // not raise it further.
    const Vector3 vb = vr + (Fb / m) * dt;
    const Vector3 wb = w + dt * (IwInverse * tb);
    const Vector3 vn = vr + dv;
    const Vector3 wn = w + dw;
    const double Eb = m * vb.lengthSquared() + Math::dot(wb, Iw * wb);
    const double En = m * vn.lengthSquared() + Math::dot(wn, Iw * wn);
    if (En > Eb) {
        // Energy goes with the square of speed: Eb 4 and En 16 give q 0.5, and halving both
        // velocities brings the energy back to 4. Subtracting vr and w leaves the change again.
        const double q = std::sqrt(Eb / En);
        dv = q * vn - vr;
        dw = q * wn - w;
    }
    // The steady force that produces the wanted change over dt, which must be above zero.
    const Vector3 F = m * dv / dt;
    const Vector3 T = Iw * dw / dt;
    forceOut = btVector3(float(F[0]), float(F[1]), float(F[2]));
    torqueOut = btVector3(float(T[0]), float(T[1]), float(T[2]));
    // Checked after narrowing to float, so a double too large for a float is caught as well.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(forceOut[i]) || !std::isfinite(torqueOut[i]))
            return false;
    return true;
}

} // namespace

// Each shape sees the speed of its own origin through the fluid, spin included. Forces are
// evaluated in the shape's axes, turned back to world, and moved to the centre of mass by adding
// offset cross F. A plate takes precedence over its ellipsoid, and a shape with neither is a box.
Fluid::Wrench _wrench(const std::vector<Placed>& shapes, const Medium& medium, const Vector3& v, const Vector3& w) {
    Fluid::Wrench sum;
    for (const Placed& shape : shapes) {
        const Vector3 u = v + Math::cross(w, shape.offset) - medium.flow;
        const Matrix3 back = shape.rotation.transposed();
        const Vector3 ul = back * u, wl = back * w;
        Fluid::Wrench local;
        if (shape.plate != nullptr)
            local = Fluid::plateForces(*shape.plate, medium.coefficients, medium.density, medium.viscosity, ul, wl);
        else if (shape.ellipsoid != nullptr)
            local = Fluid::forces(*shape.ellipsoid, medium.coefficients, medium.density, medium.viscosity, ul, wl);
        else
            local = Fluid::boxForces(shape.boxSize, medium.density, medium.viscosity, ul, wl);
        const Vector3 F = shape.rotation * local.force;
        sum.force += F;
        sum.torque += shape.rotation * local.torque + Math::cross(shape.offset, F);
    }
    return {sum.force * medium.scale, sum.torque * medium.scale};
}

DisplacedVolume _displaced(const Volumes& volumes, const Pose& actor, const Vector3& up, double height,
                           const Matrix3& rotation, const Vector3& pivot, const Vector3& translation) {
    DisplacedVolume result;
    for (const Volume& volume : volumes) {
        const Pose W = compose(actor, volume.localPose);
        const Matrix3 Rd = rotation * W.rotation.toMatrix();
        const Vector3 pd = rotation * (W.position - pivot) + pivot + translation;
        // Rather than moving the vertices, the surface is brought into the volume's own frame:
        // with height 50 and the volume's origin 30 up, the local height is 20.
        const Vector3 normal = Rd.transposed() * up;
        const double local = height - Math::dot(up, pd);
        const Fluid::SubmergedVolume part = Fluid::submerged(volume.volume, normal, local);
        result.volume += part.volume;
        result.moment += part.volume * (Rd * part.centroid + pd);
    }
    return result;
}

void applyFluidForces(PhysicsWorld& world, const QvSolverComponent& settings,
                      const QvSampleTable<QvRigidComponent>& rigids, double h) {
    if (settings.fluidDensity <= 0.0f && settings.fluidViscosity <= 0.0f)
        return;
    if (Scene::getMode() == kAnimateMode) {
        const auto* live = QvGlobals->ctx().find<QvLiveManipulator>();
        if (live == nullptr || !live->includeFields)
            return;
    }
    Common common;
    common.density = double(std::max(settings.fluidDensity, 0.0f));
    common.viscosity = double(std::max(settings.fluidViscosity, 0.0f));
    common.flow = settings.wind;
    common.windless =
        std::abs(common.flow[0]) < 1e-6 && std::abs(common.flow[1]) < 1e-6 && std::abs(common.flow[2]) < 1e-6;
    const auto* axes = QvGlobals->ctx().find<QvUpAxisIndex>();
    common.up = std::clamp(int(static_cast<std::int16_t>(axes ? axes->y : 1)), 0, 2);
    common.n[std::size_t(common.up)] = 1.0;
    common.height = double(settings.fluidSurfaceHeight * settings.sceneScale);
    common.surface = settings.fluidSurfaceEnabled;
    common.surfaceDamping = double(settings.fluidSurfaceDamping);
    const btVector3 gravity = world.dynamics().getGravity();

    std::vector<Placed> placed;
    for (const auto& [entity, rigid] : rigids) {
        if (rigid.fluidShape == kNone || rigid.kinematic || !QvRegistry.valid(entity))
            continue;
        const auto* handle = QvRegistry.try_get<PhysicsBody>(entity);
        // Slot numbers index this world's slots, so a handle from another world must not reach the
        // lookup below.
        if (handle == nullptr || handle->world != &world)
            continue;
        const BodySlot& slot = world.slots()[handle->slot];
        btRigidBody* body = slot.body;
        if (body == nullptr || !slot.dynamic || slot.kinematic || !body->isInWorld() ||
            body->getActivationState() == DISABLE_SIMULATION)
            continue;
        // Still air leaves a sleeping body asleep. In wind it is solved all the same and woken
        // below, as a sleeping body would not respond to the force.
        if (common.windless && body->getActivationState() == ISLAND_SLEEPING)
            continue;
        btVector3 force, torque;
        if (!bodyForce(slot, world.actorPose(slot), rigid, common, gravity, entity, h, placed, force, torque))
            continue;
        // Physical units to Bullet's: newtons from kg cm/s^2, newton-metres from kg cm^2/s^2.
        body->applyCentralForce(force * btScalar(kMetresPerUnit));
        body->applyTorque(torque * btScalar(kMetresPerUnit * kMetresPerUnit));
        if (!common.windless)
            body->activate(true);
    }
}

} // namespace Quorvel::fluid
