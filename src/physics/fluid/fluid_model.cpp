/*
 * Computes fluid loads on single shapes in their own axes, and the part of a solid that lies below
 * a plane. For loads, a shape is prepared once and its force and torque are then evaluated from
 * its velocity. For buoyancy, a Volume is built from a sphere, box, capsule or triangle list, and
 * submerged cuts it at a height. Box and capsule go through meshVolume, which settles the winding
 * that submerged relies on. The functions share no state.
 */
#include "physics/fluid/fluid_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Quorvel::Fluid {

namespace {

constexpr double kFourThirdsPi = 4.1887902047863905;
constexpr double kEightFifteenthsPi = 1.6755160819145563;
constexpr double kThreePi = 9.42477796076938;
constexpr double kThirdPi = 1.0471975511965976;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double determinant(const Vector3& a, const Vector3& b, const Vector3& c) {
    return Math::dot(a, Math::cross(b, c));
}

double middle(const Vector3& v) {
    const double largest = std::max({v[0], v[1], v[2]});
    const double smallest = std::min({v[0], v[1], v[2]});
    return v[0] + v[1] + v[2] - largest - smallest;
}

// The rotational added moment about one axis, from the squared semi-axes B, C of the other two and their alphas.
double addedMoment(double volume, double B, double C, double alphaB, double alphaC) {
    // Equal B and C make the numerator zero, so a shape that is round about the axis drags no
    // fluid along when it spins; the floor below keeps that case from dividing zero by zero.
    const double numerator = std::abs(alphaC - alphaB) * (B - C) * (B - C);
    const double denominator = std::max(std::abs((B + C) * (alphaB - alphaC) + 2.0 * (B - C)), 1e-15);
    return volume / 5.0 * numerator / denominator;
}

// Adds one tetrahedron (apex, q0, q1, q2) to a running volume and first moment.
void addTetrahedron(const Vector3& apex, const Vector3& q0, const Vector3& q1, const Vector3& q2, double& volume,
                    Vector3& moment) {
    // Signed: with the apex inside, corners counterclockwise seen from outside count positive. The
    // average of the four corners is the tetrahedron's centroid.
    const double tau = determinant(q0 - apex, q1 - apex, q2 - apex) / 6.0;
    volume += tau;
    moment += tau * (apex + q0 + q1 + q2) / 4.0;
}

} // namespace

// Evaluates Carlson's elliptic integral RD of b*b, c*c and a*a by duplication: each round draws
// the arguments together and adds its share to sum, and a series finishes once they nearly agree.
// A sphere of radius 1 passes the first test with rd 1 and gives 2/3. The radii must be positive;
// without convergence in 100 rounds the result is zeros.
std::pair<double, double> _addedMassKappa(double a, double b, double c) {
    double x = b * b, y = c * c, z = a * a;
    double sum = 0.0, factor = 1.0;
    const double front = 2.0 / 3.0 * a * b * c;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double ave = (x + y + 3.0 * z) / 5.0;
        const double dx = (ave - x) / ave, dy = (ave - y) / ave, dz = (ave - z) / ave;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) < 1e-4) {
            const double ea = dx * dy, eb = dz * dz, ec = ea - eb, ed = ea - 6.0 * eb, ee = ed + 2.0 * ec;
            const double series =
                1.0 + ed * (-3.0 / 14.0 + 9.0 / 88.0 * ed - 9.0 / 52.0 * dz * ee) +
                dz * (1.0 / 6.0 * ee + dz * (-9.0 / 22.0 * ec + dz * 3.0 / 26.0 * ea));
            const double rd = 3.0 * sum + factor * series / (ave * std::sqrt(ave));
            return {front * rd, rd};
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * sy + sx * sz + sy * sz;
        sum += factor / (sz * (z + lambda));
        x = (x + lambda) / 4.0, y = (y + lambda) / 4.0, z = (z + lambda) / 4.0;
        factor /= 4.0;
    }
    return {0.0, 0.0};
}

Ellipsoid ellipsoid(const Vector3& radii) {
    // A zero radius would divide by zero in the integral, so radii are raised to at least a
    // millionth of the largest: 100, 50, 0 becomes 100, 50, 0.0001.
    const double floor = std::max(1e-9, 1e-6 * std::max({radii[0], radii[1], radii[2]}));
    Ellipsoid result;
    for (int axis = 0; axis < 3; ++axis)
        result.radii[axis] = std::max(radii[axis], floor);
    const double a = result.radii[0], b = result.radii[1], c = result.radii[2];
    const double volume = kFourThirdsPi * a * b * c;
    const double ax = _addedMassKappa(a, b, c).first;
    const double ay = _addedMassKappa(b, c, a).first;
    const double az = _addedMassKappa(c, a, b).first;
    // For a sphere the three integrals are 2/3, so the ratio is 2/3 over 4/3 and the added mass
    // per density is half the volume.
    result.addedMass = {volume * ax / std::max(ay + az, 1e-15), volume * ay / std::max(ax + az, 1e-15),
                        volume * az / std::max(ax + ay, 1e-15)};
    result.addedInertia = {addedMoment(volume, b * b, c * c, ay, az), addedMoment(volume, c * c, a * a, az, ax),
                           addedMoment(volume, a * a, b * b, ax, ay)};
    return result;
}

Wrench forces(const Ellipsoid& e, const Coefficients& k, double density, double viscosity, const Vector3& v,
              const Vector3& w) {
    const Vector3& r = e.radii;
    const double rmax = std::max({r[0], r[1], r[2]});
    const double rmin = std::min({r[0], r[1], r[2]});
    const double rmid = r[0] + r[1] + r[2] - rmax - rmin;
    const double speed = v.length();
    const Vector3 n = speed > 0.0 ? v / speed : Vector3{};
    const double volume = kFourThirdsPi * r[0] * r[1] * r[2];
    const double diameter = 2.0 / 3.0 * (r[0] + r[1] + r[2]);

    const Vector3 p = density * (e.addedMass * v);
    const Vector3 L = density * (e.addedInertia * w);

    Vector3 ratios;
    if (rmax > 1e-15)
        ratios = {r[1] * r[2] / (rmax * rmax), r[0] * r[2] / (rmax * rmax), r[0] * r[1] / (rmax * rmax)};
    const Vector3 squared = ratios * ratios;
    const double X = squared[0] * n[0] * n[0] + squared[1] * n[1] * n[1] + squared[2] * n[2] * n[2];
    const Vector3 q = X > 1e-15 ? (squared * n) / X : Vector3{};
    const double Y = q.lengthSquared();
    // For motion along an axis this is the projected area: radii 2, 1, 1 moving along the first
    // give X 1/16, Y 1 and pi * 4 * 1/4 = pi. What remains up to pi rmax rmid, here another pi, is
    // charged with slender drag.
    const double blunt = kPi * rmax * rmax * std::sqrt(X * Y);

    const double kL = Y > 1e-15 ? density * k.kuttaLift * blunt / Y : 0.0;
    // Perpendicular to v, so it does no work on the motion, and zero when q lines up with v, as on
    // a sphere.
    const Vector3 lift = kL * Math::cross(Math::cross(q, v), v);
    const double kD =
        speed * density * (k.bluntDrag * blunt + k.slenderDrag * (kPi * rmax * rmid - blunt)) + kThreePi * viscosity * diameter;
    const Vector3 drag = -kD * v;
    const Vector3 magnus = volume * density * k.magnusLift * Math::cross(w, v);
    const Vector3 added = n * Math::dot(Math::cross(p, w), n);

    Vector3 tau;
    const double jmax = kEightFifteenthsPi * rmid * std::pow(rmax, 4);
    for (int i = 0; i < 3; ++i) {
        const double other = std::max(r[(i + 1) % 3], r[(i + 2) % 3]);
        const double ji = kEightFifteenthsPi * r[i] * std::pow(other, 4);
        tau[i] = (k.angularDrag * ji + k.slenderDrag * (jmax - ji)) * w[i];
    }
    // One coefficient for the three axes, so the resistance points straight against w. The viscous
    // part is linear in w, the density part quadratic.
    const double kR = density * tau.length() + kPi * diameter * diameter * diameter * viscosity;
    return {lift + magnus + added + drag, Math::cross(p, v) + Math::cross(L, w) - kR * w};
}

Vector3 inertiaBox(double mass, const Vector3& I) {
    Vector3 sides;
    for (int i = 0; i < 3; ++i) {
        // Inverts the box formula Ix = m (y*y + z*z) / 12. Mass 12 with I 13, 10, 5 gives sides 1,
        // 2, 3; the first is sqrt(6 * 2 / 12). An inertia that no box can have makes spread
        // negative, hence the floor.
        const double spread = I[(i + 1) % 3] + I[(i + 2) % 3] - I[i];
        sides[i] = std::sqrt(6.0 * std::max(spread, 1e-15) / std::max(mass, 1e-15));
    }
    return sides;
}

Wrench boxForces(const Vector3& e, double density, double viscosity, const Vector3& v, const Vector3& w) {
    const double o = (e[0] + e[1] + e[2]) / 3.0;
    Wrench result;
    for (int i = 0; i < 3; ++i) {
        const double ej = e[(i + 1) % 3], ek = e[(i + 2) % 3];
        const double area = ej * ek;
        // v times its absolute value keeps the sign, so the force opposes motion both ways.
        // Without viscosity, a face of area 4 at speed 3 and density 1 gets 18.
        result.force[i] = -kThreePi * o * viscosity * v[i] - 0.5 * density * area * std::abs(v[i]) * v[i];
        result.torque[i] = -kPi * o * o * o * viscosity * w[i] -
                           density * e[i] * (std::pow(ej, 4) + std::pow(ek, 4)) * std::abs(w[i]) * w[i] * 0.015625;
    }
    return result;
}

bool isFlat(const Vector3& e) {
    // Compares the two smaller extents, so a rod of 10, 5, 5 is not flat while 10, 5, 4.9 is.
    return std::min({e[0], e[1], e[2]}) < 0.999 * middle(e);
}

Plate plate(const Vector3& e) {
    Plate result;
    result.extents = e;
    if (e[2] <= e[0] && e[2] <= e[1])
        result.axis = 2;
    else
        result.axis = e[0] <= e[1] ? 0 : 1;
    return result;
}

// Splits the face into 4 by 4 cells so that a spinning plate meets a different flow in each, and
// sums their forces and torques. Extents are half sizes. A face without area gets nothing, not
// even viscous drag.
Wrench plateForces(const Plate& plate, const Coefficients& k, double density, double viscosity, const Vector3& v,
                   const Vector3& w) {
    const int axis = std::clamp(int(plate.axis), 0, 2);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double a = plate.extents[i], b = plate.extents[j];
    const double area = 4.0 * a * b;
    const double thickness = 2.0 * plate.extents[axis];
    Wrench result;
    if (area < 1e-15)
        return result;
    Vector3 normal;
    normal[axis] = 1.0;
    const double cellArea = area / 16.0;
    for (int p = 0; p < 4; ++p) {
        for (int q = 0; q < 4; ++q) {
            Vector3 c;
            c[i] = ((2.0 * p + 1.0) / 4.0 - 1.0) * a;
            c[j] = ((2.0 * q + 1.0) / 4.0 - 1.0) * b;
            const Vector3 u = v + Math::cross(w, c);
            const double s = u.length();
            if (s < 1e-15)
                continue;
            const double along = u[axis] / s;
            const Vector3 D = (u - normal * u[axis]) / s;
            const double cosA = D.length();
            const double sinA = std::abs(u[axis]) / s;
            const double alpha = std::atan2(sinA, cosA);
            // The plate's width across the in-plane motion: moving along i it is 2b, which makes
            // the chord 2a. Face-on motion has no in-plane direction, so 2b is used.
            const double span = cosA > 1e-15 ? 2.0 * (std::abs(D[j]) * a + std::abs(D[i]) * b) / cosA : 2.0 * b;
            const double chord = area / span;
            const double aspect = span / chord;
            // Lift slope of a finite wing, approaching 2 pi for a very wide one; an aspect of 1.5
            // gives 2 pi / 3.
            const double slope = kTwoPi * aspect / (std::sqrt(aspect * aspect + 4.0) + 2.0);
            const double CL = k.kuttaLift * slope * sinA * cosA;
            const double CDi = CL * CL / (kPi * aspect);
            const double CN = 2.0 * k.bluntDrag * sinA / (0.44 * sinA + 0.56);
            // A smooth switch from attached to stalled flow, 0.5 at the stall angle, which is
            // capped at 45 degrees. A hard switch would put a jump into forces that bodyForce
            // differentiates.
            const double sigma = 1.0 / (1.0 + std::exp((std::min(kQuarterPi, k.stallLift / slope) - alpha) / 0.035));
            const double CD = 2.0 * k.slenderDrag * cosA * span * thickness / area + CDi + sigma * (CN * sinA - CDi);
            // The direction used below, along * flow - normal, has length cosA, so the lift is
            // divided by cosA here.
            const double h = cosA > 1e-15 ? (CL + sigma * (k.kuttaLift * CN * cosA - CL)) / cosA : 0.0;
            const double g = along > 0.0 ? 1.0 : -1.0;
            const double Q = 0.5 * density * s * s * cellArea;
            const Vector3 flow = u / s;
            // Lift is square to the flow, and g points it against the side being driven into the
            // fluid. Drag and laminar skin friction along the face follow.
            const Vector3 F = Q * (g * h * (along * flow - normal) - CD * flow) -
                              D * (1.328 * s * cellArea * std::sqrt(viscosity * density * s * cosA / chord));
            // D points with the motion, so the force acts up to a quarter chord ahead of the cell;
            // face-on, D and the offset shrink to zero.
            const Vector3 at = c + 0.25 * chord * D;
            result.force += F;
            result.torque += Math::cross(at, F);
        }
    }
    const double d = 2.0 / 3.0 * (a + b + plate.extents[axis]);
    result.force -= kThreePi * d * viscosity * v;
    result.torque -= kPi * d * d * d * viscosity * w;
    return result;
}

Volume sphereVolume(double radius) {
    Volume result;
    // No vertices are stored, and that is what sends submerged to its closed-form cap.
    if (radius > 0.0) {
        result.radius = radius;
        result.volume = kFourThirdsPi * radius * radius * radius;
    }
    return result;
}

Volume meshVolume(std::vector<Vector3> vertices) {
    Volume result;
    if (vertices.size() < 3)
        return result;
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& p : vertices)
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], p[axis]);
            hi[axis] = std::max(hi[axis], p[axis]);
        }
    result.center = 0.5 * (lo + hi);
    for (const Vector3& p : vertices)
        result.radius = std::max(result.radius, (p - result.center).length());
    double total = 0.0;
    Vector3 moment;
    // One or two leftover vertices widen the bounds above but form no triangle.
    const std::size_t complete = vertices.size() / 3 * 3;
    for (std::size_t t = 0; t < complete; t += 3)
        addTetrahedron(result.center, vertices[t], vertices[t + 1], vertices[t + 2], total, moment);
    // A negative total means the triangles wind inward. They are flipped because submerged sums
    // signed volumes and drops a sum that is not positive.
    if (total < 0.0) {
        for (std::size_t t = 0; t < complete; t += 3)
            std::swap(vertices[t + 1], vertices[t + 2]);
        total = -total;
        moment = -moment;
    }
    result.volume = total;
    result.centroid = total > 1e-15 ? moment / total : result.center;
    result.vertices = std::move(vertices);
    return result;
}

Volume boxVolume(const Vector3& h) {
    std::vector<Vector3> soup;
    soup.reserve(36);
    static constexpr std::array<std::array<double, 2>, 4> kOutward{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    static constexpr std::array<std::array<double, 2>, 4> kInward{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const double sign = face % 2 == 0 ? 1.0 : -1.0;
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        // Reversing the corner order on the negative side keeps both faces winding outward.
        const auto& corners = sign > 0.0 ? kOutward : kInward;
        std::array<Vector3, 4> quad;
        for (int k = 0; k < 4; ++k) {
            quad[k][axis] = sign * h[axis];
            quad[k][u] = corners[k][0] * h[u];
            quad[k][w] = corners[k][1] * h[w];
        }
        for (int k : {0, 1, 2, 0, 2, 3})
            soup.push_back(quad[k]);
    }
    return meshVolume(std::move(soup));
}

Volume capsuleVolume(double radius, double halfHeight) {
    const double r = std::max(radius, 0.0), hh = std::max(halfHeight, 0.0);
    // Half outline from the +x pole to the -x pole, nine points per cap. Spun in 32 steps it makes
    // 17 bands; the areless triangles at the poles add no volume.
    std::array<std::array<double, 2>, 18> profile;
    for (int k = 0; k <= 8; ++k) {
        const double theta = k * kPi / 16.0;
        profile[k] = {hh + r * std::cos(theta), r * std::sin(theta)};
        const double down = (8 - k) * kPi / 16.0;
        profile[9 + k] = {-hh - r * std::cos(down), r * std::sin(down)};
    }
    auto at = [](const std::array<double, 2>& point, double phi) {
        return Vector3{point[0], point[1] * std::cos(phi), point[1] * std::sin(phi)};
    };
    std::vector<Vector3> soup;
    soup.reserve(17 * 32 * 6);
    for (int s = 0; s + 1 < 18; ++s) {
        for (int step = 0; step < 32; ++step) {
            const double phi = step * kTwoPi / 32.0, next = (step + 1) * kTwoPi / 32.0;
            const auto& P = profile[s];
            const auto& Q = profile[s + 1];
            soup.insert(soup.end(), {at(P, phi), at(Q, phi), at(Q, next), at(P, phi), at(Q, next), at(P, next)});
        }
    }
    Volume result = meshVolume(std::move(soup));
    const double exact = (2.0 * hh + 4.0 / 3.0 * r) * kPi * r * r;
    // The facets lie inside the true surface, so the mesh is slightly too small. submerged
    // multiplies by this scale, so a sinking capsule reaches the exact volume without a jump.
    result.scale = result.volume > 1e-15 ? exact / result.volume : 1.0;
    result.volume = exact;
    result.centroid = Vector3{};
    return result;
}

SubmergedVolume submerged(const Volume& V, const Vector3& n, double height) {
    // How far the centre lies above the surface. A zero radius ends in one of the two tests below,
    // so the cap formula does not divide by zero.
    const double o = Math::dot(n, V.center) - height;
    if (V.radius <= o)
        return {};
    if (o <= -V.radius)
        return {V.volume, V.centroid};
    if (V.vertices.empty()) {
        const double R = V.radius, e = R - o;
        // A cap of depth e. Half sunk, with R 1 and o 0, it has volume 2 pi / 3 and its centroid
        // 0.375 below the centre.
        const double cap = (3.0 * R - e) * e * e * kThirdPi;
        const double depth = 0.75 * (2.0 * R - e) * (2.0 * R - e) / (3.0 * R - e);
        return {cap, V.center - n * depth};
    }
    // The centre moved onto the surface plane. Seen from there the flat lid of the cut forms
    // tetrahedra of zero volume, so it need not be built.
    const Vector3 apex = V.center - o * n;
    double volume = 0.0;
    Vector3 moment;
    const std::size_t complete = V.vertices.size() / 3 * 3;
    for (std::size_t t = 0; t < complete; t += 3) {
        const Vector3* p = &V.vertices[t];
        const std::array<double, 3> h{Math::dot(n, p[0]) - height, Math::dot(n, p[1]) - height,
                                      Math::dot(n, p[2]) - height};
        const int below = int(h[0] < 0.0) + int(h[1] < 0.0) + int(h[2] < 0.0);
        if (below == 0)
            continue;
        if (below == 3) {
            addTetrahedron(apex, p[0], p[1], p[2], volume, moment);
            continue;
        }
        std::array<Vector3, 4> polygon;
        int count = 0;
        for (int edge = 0; edge < 3; ++edge) {
            const int next = (edge + 1) % 3;
            const double hs = h[edge], he = h[next];
            if (hs < 0.0)
                polygon[count++] = p[edge];
            // The signs differ, so hs - he is not zero: heights -1 and 3 cross at 0.25 of the
            // edge.
            if ((hs < 0.0) != (he < 0.0))
                polygon[count++] = p[edge] + (p[next] - p[edge]) * (hs / (hs - he));
        }
        addTetrahedron(apex, polygon[0], polygon[1], polygon[2], volume, moment);
        if (count == 4)
            addTetrahedron(apex, polygon[0], polygon[2], polygon[3], volume, moment);
    }
    // The moment is unscaled too, so it is divided by the unscaled volume to give the centroid.
    if (volume > 1e-15)
        return {volume * V.scale, moment / volume};
    return {};
}

} // namespace Quorvel::Fluid
