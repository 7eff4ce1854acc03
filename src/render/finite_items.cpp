#include "render/finite_items.h"

#include <cmath>
#include <cstddef>

namespace Quorvel::Render {

namespace {

// x * 0 is 0 for every finite x and not a number for an infinity or a not-a-number, so one sum tests many values
// without a branch per value.
template <class Matrix> double zeroIfFinite(const Matrix& m, std::size_t n) {
    double sum = 0.0;
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < n; ++r)
            sum += static_cast<double>(m[c][r]) * 0.0;
    return sum;
}

double zeroIfFinite(const QvColor& c) {
    return (static_cast<double>(c.r) + c.g + c.b + c.a) * 0.0;
}

} // namespace

bool isFinite(const RenderItem& item) {
    double sum = zeroIfFinite(item.transform, 4) + zeroIfFinite(item.previousTransform, 4) +
                 zeroIfFinite(item.normalMatrix, 3) + zeroIfFinite(item.color) +
                 (static_cast<double>(item.thickness) + item.depthOffset) * 0.0;
    for (const float b : item.bounds)
        sum += static_cast<double>(b) * 0.0;
    return sum == 0.0;
}

bool isFinite(const Line& line) {
    double sum = zeroIfFinite(line.color);
    for (const auto& p : line.points)
        sum += (static_cast<double>(p[0]) + p[1] + p[2]) * 0.0;
    for (const float w : line.widths)
        sum += static_cast<double>(w) * 0.0;
    return sum == 0.0;
}

} // namespace Quorvel::Render
