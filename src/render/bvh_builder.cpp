/*
 * Grows the tree by reordering one array of primitive ids in place, so that a node is just a
 * contiguous range of it. Builder::run pops a range from its stack; process measures it, then
 * either makes a leaf or takes a plane from bestSplit, partitions the ids about it and pushes both
 * halves. The capacity of the levels below is checked at each split, so a range never holds more
 * than its subtree can store within the depth cap. The binning in bestSplit and the partition in
 * process must agree exactly for that to hold.
 */
#include "render/bvh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Quorvel::Renderer3D::Bvh {

namespace {

constexpr std::size_t kBinCount = 16;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Box {
    // Starts inverted, so the first grow sets both corners. A NaN coordinate loses both
    // comparisons in grow and leaves the box unchanged.
    Math::Vector3f min{kInf, kInf, kInf};
    Math::Vector3f max{-kInf, -kInf, -kInf};

    void grow(const Math::Vector3f& lo, const Math::Vector3f& hi) {
        for (std::size_t a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], lo[a]);
            max[a] = std::max(max[a], hi[a]);
        }
    }
    void grow(const Box& other) { grow(other.min, other.max); }
    // Half the surface area: the heuristic only compares ratios.
    float halfArea() const {
        // A box still empty has infinite extents; its area times a count of zero would be NaN and
        // spoil the sweep's costs.
        if (min[0] > max[0])
            return 0.0f;
        const Math::Vector3f d = max - min;
        return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
    }
};

struct Task {
    std::uint32_t node;
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t depth;
};

// How many primitives a subtree rooted at this depth can hold in leaves of kMaxLeafSize under the cap.
std::uint64_t capacity(std::uint32_t depth, std::uint32_t maxDepth) {
    // With a cap of 14, depth 13 has one level left and holds 8 << 1 = 16; at or past the cap it
    // is 8.
    const std::uint32_t levels = std::min<std::uint32_t>(maxDepth - std::min(depth, maxDepth), 40);
    return std::uint64_t{kMaxLeafSize} << levels;
}

std::uint32_t depthCap(std::size_t count) {
    std::uint32_t depth = kMaxLeafDepth;
    // 8 << 14 is 131072, so 200000 primitives raise the cap to 15. This makes the root fit its own
    // capacity, which the later splits rely on.
    while ((std::uint64_t{kMaxLeafSize} << depth) < count && depth < 40)
        ++depth;
    return depth;
}

struct Split {
    int axis{-1};
    // Primitives whose centre falls in bins [0, bin) go left.
    std::size_t bin{0};
    float cost{kInf};
};

class Builder {
public:
    Builder(const std::vector<Math::Vector3f>& lo, const std::vector<Math::Vector3f>& hi,
            const std::vector<Math::Vector3f>& centres)
        : lo_(lo), hi_(hi), centres_(centres) {}

    BuildResult run() {
        BuildResult result;
        const auto n = static_cast<std::uint32_t>(centres_.size());
        if (n == 0)
            return result;
        maxDepth_ = depthCap(n);
        result.primitiveIds.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            result.primitiveIds[i] = i;
        ids_ = &result.primitiveIds;
        nodes_ = &result.nodes;
        // Only an estimate: leaves of one primitive need up to 2n - 1 nodes, so the vector may
        // still reallocate during the build.
        result.nodes.reserve(2 * std::size_t(n / 2 + 1));
        result.nodes.emplace_back();
        // An explicit stack: a degenerate input can make the tree as deep as it has primitives.
        std::vector<Task> tasks{{0, 0, n, 0}};
        while (!tasks.empty()) {
            const Task task = tasks.back();
            tasks.pop_back();
            process(task, tasks);
        }
        return result;
    }

private:
    void process(const Task& task, std::vector<Task>& tasks) {
        std::vector<std::uint32_t>& ids = *ids_;
        Box bounds, centreBounds;
        for (std::uint32_t i = task.begin; i < task.end; ++i) {
            bounds.grow(lo_[ids[i]], hi_[ids[i]]);
            centreBounds.grow(centres_[ids[i]], centres_[ids[i]]);
        }
        {
            // The reference is confined to this block because adding the children below can
            // reallocate the nodes.
            BuildNode& node = (*nodes_)[task.node];
            node.min = bounds.min;
            node.max = bounds.max;
        }
        const std::uint32_t count = task.end - task.begin;
        const std::uint64_t childCapacity = capacity(task.depth + 1, maxDepth_);
        const bool mayBeLeaf = count <= kMaxLeafSize;
        if (count == 1 || (mayBeLeaf && task.depth >= maxDepth_)) {
            makeLeaf(task);
            return;
        }
        const Split split = bestSplit(task, bounds, centreBounds, childCapacity);
        const float leafCost = float(count);
        // A tie goes to the leaf. Two primitives whose halves each have half the parent's area
        // cost 1 + 0.5 + 0.5 = 2 to split, no less than the leaf's 2. Above 8 primitives a split
        // is taken whatever its cost.
        if (mayBeLeaf && (split.axis < 0 || leafCost <= split.cost)) {
            makeLeaf(task);
            return;
        }
        std::uint32_t middle = 0;
        if (split.axis >= 0) {
            const auto axis = std::size_t(split.axis);
            const float origin = centreBounds.min[axis];
            // Same origin and scale as in bestSplit, so each centre lands in the bin it was
            // counted in and both sides get the sizes already checked against the capacity.
            const float scale = float(kBinCount) / (centreBounds.max[axis] - origin);
            const auto at = std::partition(ids.begin() + task.begin, ids.begin() + task.end, [&](std::uint32_t id) {
                return binOf(centres_[id][axis], origin, scale) < split.bin;
            });
            middle = std::uint32_t(at - ids.begin());
        } else {
            // No binned split fits the depth cap (or all centres coincide): halve by centre along the widest axis.
            const Math::Vector3f extent = centreBounds.max - centreBounds.min;
            const std::size_t axis = extent[0] >= extent[1] && extent[0] >= extent[2] ? 0
                                     : extent[1] >= extent[2]                         ? 1
                                                                                      : 2;
            // More than 8 primitives remain here, so neither half is empty: 9 split into 4 and 5.
            // A range that fits its own capacity also leaves each half within the child's.
            middle = task.begin + count / 2;
            // A NaN centre sorts first, so that the order stays strict.
            const auto key = [&](std::uint32_t id) {
                const float c = centres_[id][axis];
                return std::isnan(c) ? -kInf : c;
            };
            std::nth_element(ids.begin() + task.begin, ids.begin() + middle, ids.begin() + task.end,
                             [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
        }
        const auto first = std::uint32_t(nodes_->size());
        nodes_->emplace_back();
        nodes_->emplace_back();
        (*nodes_)[task.node].first = first;
        (*nodes_)[task.node].count = 0;
        // The right half is pushed first so that the left one is popped next, giving a depth-first
        // walk.
        tasks.push_back({first + 1, middle, task.end, task.depth + 1});
        tasks.push_back({first, task.begin, middle, task.depth + 1});
    }

    // With origin 0 and extent 4 the scale is 4: centre 1 falls in bin 4, while centre 4 gives 16
    // and is clamped to bin 15.
    static std::size_t binOf(float centre, float origin, float scale) {
        // Clamped before the conversion: a tiny extent makes the scale, and so b, infinite.
        const float b = std::clamp((centre - origin) * scale, 0.0f, float(kBinCount - 1));
        // A NaN passes through the clamp, for instance from 0 times an infinite scale, and fails
        // this test, so it goes to bin 0.
        return b >= 0.0f ? std::size_t(b) : 0;
    }

    Split bestSplit(const Task& task, const Box& bounds, const Box& centreBounds, std::uint64_t childCapacity) const {
        Split best;
        const float parentArea = bounds.halfArea();
        const std::vector<std::uint32_t>& ids = *ids_;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float origin = centreBounds.min[axis];
            const float extent = centreBounds.max[axis] - origin;
            // Negated so that a NaN extent is skipped along with a zero one.
            if (!(extent > 0.0f))
                continue;
            const float scale = float(kBinCount) / extent;
            std::array<Box, kBinCount> bins;
            std::array<std::uint32_t, kBinCount> counts{};
            for (std::uint32_t i = task.begin; i < task.end; ++i) {
                const std::size_t b = binOf(centres_[ids[i]][axis], origin, scale);
                bins[b].grow(lo_[ids[i]], hi_[ids[i]]);
                ++counts[b];
            }
            // Sweep from the right, then from the left, pricing each of the kBinCount - 1 planes.
            std::array<float, kBinCount> rightCost{};
            Box right;
            std::uint32_t rightCount = 0;
            // rightCost[b] prices bins b to 15, the side that goes right of plane b. Plane 0 would
            // leave the left side empty, so it is not priced.
            for (std::size_t b = kBinCount - 1; b > 0; --b) {
                right.grow(bins[b]);
                rightCount += counts[b];
                rightCost[b] = right.halfArea() * float(rightCount);
            }
            Box left;
            std::uint32_t leftCount = 0;
            const std::uint32_t total = task.end - task.begin;
            for (std::size_t b = 1; b < kBinCount; ++b) {
                left.grow(bins[b - 1]);
                leftCount += counts[b - 1];
                const std::uint32_t rightN = total - leftCount;
                if (leftCount == 0 || rightN == 0 || leftCount > childCapacity || rightN > childCapacity)
                    continue;
                // The floor on the area keeps flat or point-like bounds from dividing by zero.
                const float cost =
                    1.0f + (left.halfArea() * float(leftCount) + rightCost[b]) / std::max(parentArea, 1e-30f);
                if (cost < best.cost) {
                    best.axis = int(axis);
                    best.bin = b;
                    best.cost = cost;
                }
            }
        }
        return best;
    }

    void makeLeaf(const Task& task) {
        BuildNode& node = (*nodes_)[task.node];
        // The range becomes final here: later tasks reorder only their own, disjoint ranges.
        node.first = task.begin;
        node.count = task.end - task.begin;
    }

    // Held by reference and indexed by primitive id, so the three inputs must outlive the builder.
    const std::vector<Math::Vector3f>& lo_;
    const std::vector<Math::Vector3f>& hi_;
    const std::vector<Math::Vector3f>& centres_;
    std::vector<std::uint32_t>* ids_{nullptr};
    std::vector<BuildNode>* nodes_{nullptr};
    std::uint32_t maxDepth_{kMaxLeafDepth};
};

} // namespace

// The number of centres sets the primitive count; both box arrays must be at least as long, since
// they are indexed without a check.
BuildResult build(const std::vector<Math::Vector3f>& boxMin, const std::vector<Math::Vector3f>& boxMax,
                  const std::vector<Math::Vector3f>& centres) {
    return Builder(boxMin, boxMax, centres).run();
}

} // namespace Quorvel::Renderer3D::Bvh
