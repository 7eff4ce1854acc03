#include "io/geometry/spheroid.h"

#include <cmath>
#include <numbers>

namespace Quorvel::Geometry {

namespace {

// Rings of `segments` vertices around the X axis, built from the bottom pole up, and the triangles between them.
class Spheroid {
public:
    explicit Spheroid(std::uint32_t segments) : segments_(segments) {}

    void capVertex(double x, double nx) { append({x, 0.0, 0.0}, {nx, 0.0, 0.0}); }

    void hemisphereVertexRings(std::uint32_t count, double centreX, double startAngle, double angleStep) {
        for (std::uint32_t k = 0; k < count; ++k) {
            const double a = startAngle + k * angleStep;
            for (std::uint32_t j = 0; j < segments_; ++j) {
                const double s = segmentAngle(j);
                const Math::Vector3<double> normal{std::sin(a), std::cos(a) * std::sin(s), std::cos(a) * std::cos(s)};
                append({centreX + normal.x(), normal.y(), normal.z()}, normal);
            }
        }
    }

    // The rings of a straight or tapered side, from radius 1 at startX; each step adds step.x to the radius and step.y
    // to x. The normal is perpendicular to the side with the length of the step; a step of no length (a capsule of
    // half height 0) has no side to be perpendicular to, and its rings take the unit radial direction instead of a
    // zero normal that no shading could use.
    void cylinderVertexRings(std::uint32_t count, double startX, const Math::Vector2d& step) {
        double radius = 1.0;
        double x = startX;
        const bool noLength = step.x() == 0.0 && step.y() == 0.0;
        for (std::uint32_t k = 0; k < count; ++k) {
            for (std::uint32_t j = 0; j < segments_; ++j) {
                const double s = segmentAngle(j);
                const Math::Vector3<double> normal =
                    noLength ? Math::Vector3<double>{0.0, std::sin(s), std::cos(s)}
                             : Math::Vector3<double>{-step.x(), step.y() * std::sin(s), step.y() * std::cos(s)};
                append({x, radius * std::sin(s), radius * std::cos(s)}, normal);
            }
            radius += step.x();
            x += step.y();
        }
    }

    void bottomFaceRing() {
        for (std::uint32_t j = 0; j < segments_; ++j) {
            if (j + 1 == segments_)
                triangle(1, 0, segments_);
            else
                triangle(j + 2, 0, j + 1);
        }
    }

    void faceRings(std::uint32_t count, std::uint32_t offset) {
        const std::uint32_t s = segments_;
        for (std::uint32_t i = 0; i < count; ++i) {
            for (std::uint32_t j = 0; j < s; ++j) {
                const std::uint32_t bl = offset + i * s + j;
                const std::uint32_t br = j + 1 == s ? offset + i * s : bl + 1;
                const std::uint32_t tl = bl + s;
                const std::uint32_t tr = br + s;
                triangle(br, bl, tr);
                triangle(tr, bl, tl);
            }
        }
    }

    void topFaceRing() {
        const auto n = static_cast<std::uint32_t>(mesh_.vertices.size());
        const std::uint32_t s = segments_;
        for (std::uint32_t j = 0; j < s; ++j) {
            const std::uint32_t c = n - s - 1 + j;
            if (j + 1 == s)
                triangle(n - 1 - s, c, n - 1);
            else
                triangle(c + 1, c, n - 1);
        }
    }

    QvMeshComponent finalize() { return std::move(mesh_); }

private:
    double segmentAngle(std::uint32_t j) const { return j * 2.0 * std::numbers::pi / segments_; }

    void append(const Math::Vector3<double>& position, const Math::Vector3<double>& normal) {
        mesh_.vertices.push_back(position);
        mesh_.normals.push_back(normal);
    }

    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh_.indices.push_back(a);
        mesh_.indices.push_back(b);
        mesh_.indices.push_back(c);
    }

    std::uint32_t segments_;
    QvMeshComponent mesh_;
};

// The line drawing of a capsule: quarter arcs from each pole (four points per arc step, at the quarter turns), full
// circles of 4q points and straight lines between the circles' first four points.
class WireframeSpheroid {
public:
    explicit WireframeSpheroid(std::uint32_t quarter) : quarter_(quarter) {}

    void bottomHemisphere(double endX, std::uint32_t rings) {
        point({endX - 1.0, 0.0, 0.0});
        for (std::uint32_t k = 1; k <= 4; ++k)
            pair(0, k);
        if (rings == 1)
            return;
        const double step = (std::numbers::pi / 2.0) / rings;
        for (std::uint32_t j = 1; j < rings; ++j) {
            const double a = static_cast<float>(j) * step;
            const double t = endX - std::cos(a);
            const double s = std::sin(a);
            point({t, 0.0, s});
            point({t, s, 0.0});
            point({t, 0.0, -s});
            point({t, -s, 0.0});
            const std::uint32_t n = count();
            pairs(n - 4, n);
        }
    }

    void ring(double x) {
        const double step = (std::numbers::pi / 2.0) / quarter_;
        for (std::uint32_t j = 0; j < quarter_; ++j) {
            for (std::uint32_t k = 0; k < 4; ++k) {
                const double angle = k * (std::numbers::pi / 2.0) + j * step;
                if (j != 0)
                    pair(count() - 4, count());
                point({x, std::sin(angle), std::cos(angle)});
            }
        }
        const std::uint32_t n = count();
        const std::uint32_t q4 = 4 * quarter_;
        pair(n - 4, n - q4 + 1);
        pair(n - 3, n - q4 + 2);
        pair(n - 2, n - q4 + 3);
        pair(n - 1, n - q4);
    }

    void cylinder() { pairs(count() - 4 * quarter_, count()); }

    void topHemisphere(double startX, std::uint32_t rings) {
        if (rings >= 2) {
            pairs(count() - 4 * quarter_, count());
            const double step = (std::numbers::pi / 2.0) / rings;
            for (std::uint32_t j = 1; j < rings; ++j) {
                const double a = static_cast<float>(j) * step;
                if (j >= 2)
                    pairs(count() - 4, count());
                const double x = startX + std::sin(a);
                const double c = std::cos(a);
                point({x, 0.0, c});
                point({x, c, 0.0});
                point({x, 0.0, -c});
                point({x, -c, 0.0});
            }
        }
        point({startX + 1.0, 0.0, 0.0});
        const std::uint32_t n = count();
        const std::uint32_t first = rings >= 2 ? n - 5 : n - 4 * quarter_ - 1;
        for (std::uint32_t k = 0; k < 4; ++k)
            pair(first + k, n - 1);
    }

    QvMeshComponent finalize() { return std::move(mesh_); }

private:
    std::uint32_t count() const { return static_cast<std::uint32_t>(mesh_.vertices.size()); }
    void point(const Math::Vector3d& position) { mesh_.vertices.push_back(position); }
    void pair(std::uint32_t a, std::uint32_t b) { mesh_.indices.insert(mesh_.indices.end(), {a, b}); }
    // Four consecutive points from `from` joined to the four from `to`.
    void pairs(std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t k = 0; k < 4; ++k)
            pair(from + k, to + k);
    }

    std::uint32_t quarter_;
    QvMeshComponent mesh_;
};

} // namespace

QvMeshComponent Sphere3DSolid(std::uint32_t rings, std::uint32_t segments) {
    if (rings < 2 || segments < 3)
        return {};
    if (2 + std::uint64_t{rings - 1} * segments > kMaximumSphereVertices)
        return {};
    const double step = std::numbers::pi / rings;
    Spheroid sphere(segments);
    sphere.capVertex(-1.0, -1.0);
    sphere.hemisphereVertexRings(rings - 1, 0.0, step - std::numbers::pi / 2.0, step);
    sphere.capVertex(1.0, 1.0);
    sphere.bottomFaceRing();
    sphere.faceRings(rings - 2, 1);
    sphere.topFaceRing();
    return sphere.finalize();
}

QvMeshComponent Capsule3DSolid(std::uint32_t hemisphereRings, std::uint32_t cylinderRings, std::uint32_t segments,
                               double halfHeight) {
    // No hemisphere ring leaves the ring angle step undefined, no cylinder ring makes the axial step infinite, and
    // fewer than 3 segments enclose nothing.
    if (hemisphereRings < 1 || cylinderRings < 1 || segments < 3)
        return {};
    const std::uint64_t rings = 2 * std::uint64_t{hemisphereRings} + cylinderRings - 1;
    if (rings > kMaximumSphereVertices || segments > kMaximumSphereVertices ||
        2 + rings * segments > kMaximumSphereVertices)
        return {};
    const double h = halfHeight;
    const double step = (std::numbers::pi / 2.0) / hemisphereRings;
    Spheroid capsule(segments);
    capsule.capVertex(-(h + 1.0), -1.0);
    capsule.hemisphereVertexRings(hemisphereRings - 1, -h, step - std::numbers::pi / 2.0, step);
    capsule.cylinderVertexRings(cylinderRings + 1, -h, {0.0, 2.0 * h / cylinderRings});
    capsule.hemisphereVertexRings(hemisphereRings - 1, h, step, step);
    capsule.capVertex(h + 1.0, 1.0);
    capsule.bottomFaceRing();
    capsule.faceRings(cylinderRings + 2 * hemisphereRings - 2, 1);
    capsule.topFaceRing();
    return capsule.finalize();
}

} // namespace Quorvel::Geometry

namespace Quorvel::Geometry {

QvMeshComponent Capsule3DWireframe(std::uint32_t hemisphereRings, std::uint32_t cylinderRings, std::uint32_t segments,
                                   double halfHeight) {
    // Without a hemisphere ring the arc step is undefined, below 2 segments a circle has no point for its closing
    // pairs to name, and a straight part without a circle at its top end would join the upper hemisphere to the
    // circle at the bottom, straight through the capsule.
    const std::uint32_t quarter = segments / 2;
    const double h = halfHeight;
    if (hemisphereRings < 1 || quarter < 1 || (h != 0.0 && cylinderRings < 1))
        return {};
    const std::uint64_t circles = h != 0.0 ? 1 + std::uint64_t{cylinderRings} : 1;
    if (std::uint64_t{hemisphereRings} > kMaximumSphereVertices ||
        2 + 8 * (std::uint64_t{hemisphereRings} - 1) + 4 * std::uint64_t{quarter} * circles > kMaximumSphereVertices)
        return {};
    WireframeSpheroid wire(quarter);
    wire.bottomHemisphere(-h, hemisphereRings);
    wire.ring(-h);
    if (h != 0.0) {
        for (std::uint32_t i = 1; i <= cylinderRings; ++i) {
            wire.cylinder();
            wire.ring((2.0 * h / cylinderRings) * i - h);
        }
    }
    wire.topHemisphere(h, hemisphereRings);
    return wire.finalize();
}

QvMeshComponent Sphere3DWireframe(std::uint32_t rings, std::uint32_t segments) {
    return Capsule3DWireframe(rings, 1, segments, 0.0);
}

} // namespace Quorvel::Geometry
