/*
 * Computes integer pixel shifts around a point, one set per thickness, and keeps them in the frame
 * state as counts plus a table of signed bytes. Either compute function replaces both, so the last
 * one called decides what the two getters report, and one of them has to run before the getters
 * are of use. The two float generators at the end share none of this state and work out the shifts
 * for a single width on each call.
 */
#include "render/outline_offsets.h"

#include "render/frame_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Quorvel::Renderer3D::Backend {

namespace {

void storeOffsets(const std::vector<std::vector<Math::Vector2i>>& sets) {
    QvRenderFrameState& state = frameState();
    // Counts keep the full size of a set even when it has more copies than the table has rows;
    // getOutlineOffsetsCount applies the limit on reading.
    state.outlineOffsetCounts.resize(sets.size());
    for (std::size_t c = 0; c < sets.size(); ++c)
        state.outlineOffsetCounts[c] = sets[c].size();
    // Starting from zeros leaves no shifts of an earlier set behind in cells that the new one does
    // not fill.
    state.packedOutlineOffsetData.assign(std::size_t(kOutlineTableSize) * kOutlineTableSize * 2, 0);
    const std::size_t columns = std::min<std::size_t>(sets.size(), kOutlineTableSize);
    for (std::size_t c = 0; c < columns; ++c) {
        const std::size_t rows = std::min<std::size_t>(sets[c].size(), kOutlineTableSize);
        for (std::size_t k = 0; k < rows; ++k) {
            // Two bytes per cell, row by row: copy 3 of set 2 lands at 2 * 2 + 3 * 256 = 772, its
            // second component at 773. Shifts reach at most 21 either way, so they fit a signed
            // byte.
            const std::size_t at = c * 2 + k * kOutlineTableSize * 2;
            state.packedOutlineOffsetData[at] = static_cast<std::int8_t>(sets[c][k][0]);
            state.packedOutlineOffsetData[at + 1] = static_cast<std::int8_t>(sets[c][k][1]);
        }
    }
}

} // namespace

std::vector<std::vector<Math::Vector2i>> squareOutlineOffsets() {
    std::vector<std::vector<Math::Vector2i>> sets(kMaxLineThickness);
    for (int r = 1; r <= kMaxLineThickness; ++r) {
        auto& set = sets[std::size_t(r - 1)];
        set.reserve(std::size_t(16 * r - 8));
        // The range is symmetric about 0, so j and -j each run over the whole side, which yields
        // every offset twice. Stopping at r - 1 leaves out the corners: 8 * (2r - 1) entries, 8
        // for r = 1 and 24 for r = 2.
        for (int j = 1 - r; j <= r - 1; ++j)
            set.insert(set.end(), {{-r, j}, {-r, -j}, {r, j}, {r, -j}, {j, -r}, {-j, -r}, {j, r}, {-j, r}});
    }
    return sets;
}

std::vector<std::vector<Math::Vector2i>> circularOutlineOffsets() {
    std::vector<std::vector<Math::Vector2i>> sets(kMaxLineThickness);
    sets[0] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int i = 0; i < kMaxLineThickness; ++i) {
        const int radius = i + 2;
        // About 1.5 samples per pixel of circumference: radius 2 gives 18, radius 21 gives 197.
        // Neighbouring samples often truncate to the same pixel, hence the duplicate test below.
        const int n = std::max(8, static_cast<int>(2.0 * std::numbers::pi * radius * 1.5));
        // Starts empty for each radius, so duplicates are sought within this ring and not among
        // the eight neighbours already in the first set.
        std::vector<Math::Vector2i> produced;
        for (int s = 0; s < n; ++s) {
            const double angle = 2.0 * std::numbers::pi * s / n;
            const Math::Vector2i offset{static_cast<int>(radius * std::cos(angle)),
                                        static_cast<int>(radius * std::sin(angle))};
            if ((offset[0] == 0 && offset[1] == 0) ||
                std::find(produced.begin(), produced.end(), offset) != produced.end())
                continue;
            produced.push_back(offset);
            sets[std::size_t(i)].push_back(offset);
        }
    }
    return sets;
}

void computeSquareOutlineOffsets() {
    storeOffsets(squareOutlineOffsets());
}

void computeCircularOutlineOffsets() {
    storeOffsets(circularOutlineOffsets());
}

const std::vector<std::int8_t>& getPackedOutlineOffsetData() {
    return frameState().packedOutlineOffsetData;
}

std::uint64_t getOutlineOffsetsCount(std::int32_t thickness) {
    const auto& counts = frameState().outlineOffsetCounts;
    // With the square sets, thickness 8 gives 120 and thickness 9 gives 136, cut to 128 below.
    const auto index = static_cast<std::size_t>(std::clamp(thickness - 1, 0, kMaxLineThickness - 1));
    if (index >= counts.size())
        return 0;
    return std::min<std::uint64_t>(counts[index], kOutlineTableSize);
}

std::vector<Math::Vector2f> generateCircleOffsets(float width) {
    // Written as a negated comparison so that NaN also ends here, with the single zero shift.
    if (!(width >= 2.0f))
        return {{0.0f, 0.0f}};
    std::vector<Math::Vector2f> offsets;
    const float h = width / 2.0f;
    // The grid starts at -h, so it holds the centre only when h is a multiple of 0.5 that is
    // whole: width 2 keeps 5 points, width 3 keeps the 4 at +-0.5.
    for (float y = -h; y <= h; y += 1.0f)
        for (float x = -h; x <= h; x += 1.0f)
            if (std::sqrt(x * x + y * y) <= h)
                offsets.push_back({x, y});
    return offsets;
}

std::vector<Math::Vector2f> generateLineOffsets(float width) {
    if (!(width >= 2.0f))
        return {{0.0f, 0.0f}};
    // A width past any screen would only allocate; the ring tables stop at 20 pixels too.
    const int w = static_cast<int>(std::min(width, 4096.0f));
    const int m = w / 2;
    const bool odd = w % 2 == 1;
    std::vector<Math::Vector2f> offsets;
    // Rows narrow by two pixels per step away from the middle. Width 5 has rows of 3, 5, 5, 5, 3
    // centred on 0; width 4 has no middle pixel, so y runs from -2 to 1 with rows of 2, 4, 4, 2,
    // and x from -2 to 1 in the wide ones.
    for (int y = -m; y <= (odd ? m : m - 1); ++y) {
        const int ay = std::abs(y);
        int count = w - std::max(0, 2 * ay - 2);
        if (!odd && y > 0)
            count -= 2;
        const int rowShift = ay == 0 ? 1 : ay;
        const int d = odd ? m - rowShift + 1 : m + (y <= 0 ? 1 : 0) - rowShift;
        for (int k = 0; k < count; ++k)
            offsets.push_back({static_cast<float>(k - d), static_cast<float>(y)});
    }
    return offsets;
}

} // namespace Quorvel::Renderer3D::Backend
