/*
 * Computes mass, centre of mass and inertia for primitive shapes and cooked hulls, then moves,
 * merges and rescales the results. The inertia is kept about the centre of mass throughout, so
 * transformed can ignore the translation when it turns the tensor, and combined can shift the
 * parts' tensors to their joint centre. Parts given to combined must already share one frame,
 * which transformed can bring about. principalAxes splits a finished tensor into moments and a
 * rotation. The functions share no state.
 */
#include "physics/bullet/mass_properties.h"

#include "foundation/math/conversions.h"
#include "physics/bullet/bullet_conversion.h"

#include <cmath>
#include <numbers>

namespace Quorvel {

namespace {

using Math::Matrix3;
using Math::Vector3;

Matrix3<double> diagonal(double x, double y, double z) {
    return Matrix3<double>::fromDiagonal({x, y, z});
}

Matrix3<double> outer(const Vector3<double>& a, const Vector3<double>& b) {
    return {a * b[0], a * b[1], a * b[2]};
}

// The inertia of a point mass m at offset d, added when an inertia moves from the centre of mass to another point.
Matrix3<double> parallelAxis(double m, const Vector3<double>& d) {
    // A default-constructed Matrix3 is the identity; a zero matrix has to be asked for with
    // zero().
    return (Matrix3<double>{} * Math::dot(d, d) - outer(d, d)) * m;
}

Matrix3<double> rotationOf(const Math::Quaternion<double>& q) {
    const Math::Matrix4<double> m = Math::toMatrix(q);
    return m.rotationScaling();
}

} // namespace

// h holds half extents, so x, y and z are squared full edges. Half extents 1, 2, 3 at density 1
// give mass 48, squares 4, 16, 36 and a first moment of 48 * 52 / 12 = 208.
MassProperties boxMass(const Vector3<double>& h, double density) {
    const double m = 8.0 * h[0] * h[1] * h[2] * density;
    const double x = 4.0 * h[0] * h[0], y = 4.0 * h[1] * h[1], z = 4.0 * h[2] * h[2];
    return {m, {}, diagonal(m * (y + z) / 12.0, m * (x + z) / 12.0, m * (x + y) / 12.0)};
}

MassProperties sphereMass(double r, double density) {
    const double m = 4.0 / 3.0 * std::numbers::pi * r * r * r * density;
    const double i = 0.4 * m * r * r;
    return {m, {}, diagonal(i, i, i)};
}

MassProperties capsuleMass(double r, double h, double density) {
    const double cylinder = std::numbers::pi * r * r * 2.0 * h * density;
    const double caps = 4.0 / 3.0 * std::numbers::pi * r * r * r * density;
    // Two hemispheres turn about the axis like one whole sphere, so h does not enter their share.
    // With h = 0 both moments reduce to the sphere's 0.4 * m * r * r.
    const double axial = cylinder * r * r / 2.0 + caps * 0.4 * r * r;
    // The two hemispheres' centroids lie 3r/8 beyond the cylinder's ends.
    const double across = cylinder * (r * r / 4.0 + h * h / 3.0) + caps * (0.4 * r * r + h * h + 0.75 * h * r);
    return {cylinder + caps, {}, diagonal(axial, across, across)};
}

MassProperties hullMass(const CookedHull& hull, double scale, double density) {
    Vector3<double> origin;
    for (const btVector3& v : hull.vertices)
        origin += toQvPoint(v) * scale;
    // Measuring from the vertices' mean keeps the tetrahedra small, so a hull far from its frame's
    // origin loses less precision to cancellation.
    origin = origin / double(hull.vertices.size());
    double volume = 0.0;
    Vector3<double> moment;
    Matrix3<double> covariance = Matrix3<double>::zero();
    std::size_t base = 0;
    for (const std::uint32_t count : hull.polygonSizes) {
        const Vector3<double> a = toQvPoint(hull.vertices[hull.indices[base]]) * scale - origin;
        // Fans the polygon around its first vertex: five vertices give three triangles.
        for (std::uint32_t k = 2; k < count; ++k) {
            const Vector3<double> b = toQvPoint(hull.vertices[hull.indices[base + k - 1]]) * scale - origin;
            const Vector3<double> c = toQvPoint(hull.vertices[hull.indices[base + k]]) * scale - origin;
            // The tetrahedron (origin, a, b, c), signed by the polygon's winding.
            const double v = Math::dot(a, Math::cross(b, c)) / 6.0;
            const Vector3<double> sum = a + b + c;
            volume += v;
            // A tetrahedron's centroid is the mean of its four corners; the fourth is the origin
            // and adds nothing to the sum.
            moment += sum * (v / 4.0);
            covariance = covariance + (outer(a, a) + outer(b, b) + outer(c, c) + outer(sum, sum)) * (v / 20.0);
        }
        base += count;
    }
    // A flat or empty hull has no centre to divide out, so it yields zero mass.
    if (volume == 0.0)
        return {};
    const Vector3<double> com = moment / volume;
    // About the centre of mass, then as an inertia tensor.
    covariance = covariance - outer(com, com) * volume;
    const double trace = covariance[0][0] + covariance[1][1] + covariance[2][2];
    const Matrix3<double> inertia = (Matrix3<double>{} * trace - covariance) * density;
    return {volume * density, com + origin, inertia};
}

MassProperties transformed(const MassProperties& props, const Math::Quaternion<double>& q, const Vector3<double>& t) {
    const Matrix3<double> r = rotationOf(q);
    return {props.mass, r * props.centerOfMass + t, r * props.inertia * r.transposed()};
}

MassProperties combined(const std::vector<MassProperties>& parts) {
    MassProperties total;
    for (const MassProperties& part : parts) {
        total.mass += part.mass;
        total.centerOfMass += part.centerOfMass * part.mass;
    }
    if (total.mass <= 0.0)
        return {};
    total.centerOfMass = total.centerOfMass / total.mass;
    // Needs the final joint centre, hence the second pass. Masses 1 at x = 0 and 3 at x = 4 centre
    // on x = 3, and the shifts add 1 * 9 + 3 * 1 = 12 across the x axis.
    for (const MassProperties& part : parts)
        total.inertia = total.inertia + part.inertia + parallelAxis(part.mass, part.centerOfMass - total.centerOfMass);
    return total;
}

MassProperties scaledToMass(const MassProperties& props, double mass) {
    if (props.mass <= 0.0)
        return props;
    const double factor = mass / props.mass;
    return {mass, props.centerOfMass, props.inertia * factor};
}

PrincipalAxes principalAxes(const Matrix3<double>& inertia) {
    // Cyclic Jacobi sweeps on the symmetric tensor; a handful suffice for 3x3.
    Matrix3<double> a = inertia;
    Matrix3<double> v;
    for (int sweep = 0; sweep < 32; ++sweep) {
        const double off = a[1][0] * a[1][0] + a[2][0] * a[2][0] + a[2][1] * a[2][1];
        // The tolerance is relative to the diagonal; the test for exact zero ends the loop for an
        // all-zero tensor, where the strict comparison fails.
        if (off < 1e-30 * (a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2]) || off == 0.0)
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const double apq = a[q][p];
                if (apq == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * apq);
                // The smaller root keeps the turn within 45 degrees. Equal diagonals of 2 with apq
                // = 1 give theta = 0, t = 1 and moments 1 and 3.
                const double t = std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                Matrix3<double> rotation;
                rotation[p][p] = c, rotation[q][q] = c, rotation[q][p] = s, rotation[p][q] = -s;
                a = rotation.transposed() * a * rotation;
                v = v * rotation;
            }
        }
    }
    // A right-handed basis, so that it is a rotation.
    if (v.determinant() < 0.0)
        v[2] = -v[2];
    // The moments are unsorted: each belongs to the column of v at the same index.
    return {{a[0][0], a[1][1], a[2][2]}, Math::Quaternion<double>::fromMatrix(v).normalized()};
}

} // namespace Quorvel
