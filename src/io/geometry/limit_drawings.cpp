// A joint's angular limits drawn in the joint's frame, whose X axis is the twist axis. Every segment has its own two
// vertices, listed in order, so the index list is 0, 1, 2, ...; the radii and spokes are white, the arcs and the rim
// take the caller's colour. Each call builds its result from scratch: no list is shared between calls, so a second
// call cannot change a mesh the first returned, and two threads may draw at once.
#include <quorvel/geometry.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace Quorvel::Geometry {

namespace {

const QvColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

template <std::size_t N> class Segments {
public:
    void add(const Math::Vector3d& from, const Math::Vector3d& to, const QvColor& color) {
        positions_[count_] = from;
        positions_[count_ + 1] = to;
        colors_[count_] = color;
        colors_[count_ + 1] = color;
        count_ += 2;
    }

    QvMeshComponent mesh() const {
        QvMeshComponent mesh;
        mesh.vertices.assign(positions_.begin(), positions_.begin() + count_);
        mesh.colors.assign(colors_.begin(), colors_.begin() + count_);
        mesh.indices.resize(count_);
        for (std::size_t k = 0; k < count_; ++k)
            mesh.indices[k] = static_cast<std::uint32_t>(k);
        return mesh;
    }

private:
    std::array<Math::Vector3d, N> positions_{};
    std::array<QvColor, N> colors_{};
    std::size_t count_{0};
};

} // namespace

QvMeshComponent TwistWireframe2(float startAngle, float endAngle, const QvColor& color) {
    // The angles and their cosines and sines in single precision, as the limit drawings have always been made.
    const auto point = [&](int i) {
        const float a = static_cast<float>(i) / 19.0f * (endAngle - startAngle) + startAngle;
        return Math::Vector3d{0.0, static_cast<double>(std::cos(a)), static_cast<double>(std::sin(a))};
    };
    const Math::Vector3d origin{};
    Segments<42> fan;
    fan.add(origin, point(0), kWhite);
    for (int i = 1; i < 20; ++i)
        fan.add(point(i - 1), point(i), color);
    fan.add(point(19), origin, kWhite);
    return fan.mesh();
}

QvMeshComponent SwingWireframe2(float swing1, float swing2, const QvColor& color) {
    const double s1 = swing1;
    const double s2 = swing2;
    // With both angles 0 there is no cone to draw, and every rim direction would be 0 / 0.
    if (s1 == 0.0 && s2 == 0.0)
        return {};
    const auto rim = [&](int j) {
        const double phi = 2.0 * std::numbers::pi * j / 31.0;
        const double a = s1 * std::cos(phi);
        const double b = s2 * std::sin(phi);
        const double theta = std::sqrt(a * a + b * b);
        // Where the rim meets the X axis (one angle 0 at the seam) the direction is the limit of sin t / t, 1.
        if (theta == 0.0)
            return Math::Vector3d{1.0, 0.0, 0.0};
        return Math::Vector3d{std::cos(theta), std::sin(theta) * b / theta, std::sin(theta) * a / theta};
    };
    const Math::Vector3d origin{};
    Segments<70> cone;
    cone.add(origin, rim(0), kWhite);
    for (int j = 1; j < 32; ++j) {
        cone.add(rim(j - 1), rim(j), color);
        if (j % 8 == 0)
            cone.add(origin, rim(j), kWhite);
    }
    return cone.mesh();
}

} // namespace Quorvel::Geometry
