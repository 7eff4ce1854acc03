// The 64 x 64 two-channel blue-noise table of the soft shadows, made by void and cluster on the torus (a Gaussian
// energy of sigma 1.5): every texel gets a rank 0..4095 by the order in which the largest void is filled, and rank r
// becomes the level r / 16, so each of the 256 levels occurs 16 times. The two channels start from different seed
// patterns. Made once on first use, from fixed seeds: the same bytes in every process.
#include "render/raytracing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Quorvel::Renderer3D::Raytracing {

namespace {

constexpr int kSide = 64;
constexpr int kTexels = kSide * kSide;

class VoidAndCluster {
public:
    VoidAndCluster() {
        for (int dy = 0; dy < kSide; ++dy)
            for (int dx = 0; dx < kSide; ++dx) {
                const int x = std::min(dx, kSide - dx);
                const int y = std::min(dy, kSide - dy);
                kernel_[std::size_t(dy * kSide + dx)] = std::exp(-double(x * x + y * y) / (2.0 * 1.5 * 1.5));
            }
    }

    // The rank of every texel.
    std::array<int, kTexels> ranks(std::uint32_t seed) {
        energy_.fill(0.0);
        set_.fill(false);
        // A sparse random start, then swap the tightest cluster into the largest void until they coincide.
        std::uint32_t state = seed;
        int ones = 0;
        while (ones < kTexels / 10) {
            state = state * 1664525u + 1013904223u;
            const int at = int((state >> 8) % kTexels);
            if (!set_[std::size_t(at)]) {
                add(at);
                ++ones;
            }
        }
        for (int round = 0; round < kTexels; ++round) {
            const int cluster = extreme(true);
            remove(cluster);
            const int hole = extreme(false);
            add(hole);
            if (hole == cluster)
                break;
        }
        std::array<int, kTexels> rank{};
        // The start pattern is ranked by taking its tightest clusters away, the rest by filling the largest voids.
        const auto start = set_;
        const auto startEnergy = energy_;
        for (int r = ones - 1; r >= 0; --r) {
            const int cluster = extreme(true);
            remove(cluster);
            rank[std::size_t(cluster)] = r;
        }
        set_ = start;
        energy_ = startEnergy;
        for (int r = ones; r < kTexels; ++r) {
            const int hole = extreme(false);
            add(hole);
            rank[std::size_t(hole)] = r;
        }
        return rank;
    }

private:
    void spread(int at, double sign) {
        const int ax = at % kSide, ay = at / kSide;
        for (int y = 0; y < kSide; ++y) {
            const int dy = (y - ay + kSide) % kSide;
            for (int x = 0; x < kSide; ++x) {
                const int dx = (x - ax + kSide) % kSide;
                energy_[std::size_t(y * kSide + x)] += sign * kernel_[std::size_t(dy * kSide + dx)];
            }
        }
    }
    void add(int at) {
        set_[std::size_t(at)] = true;
        spread(at, 1.0);
    }
    void remove(int at) {
        set_[std::size_t(at)] = false;
        spread(at, -1.0);
    }
    // The set texel of the highest energy, or the free texel of the lowest; the first in row order on ties.
    int extreme(bool ofSet) const {
        int best = -1;
        for (int i = 0; i < kTexels; ++i) {
            if (set_[std::size_t(i)] != ofSet)
                continue;
            const double e = energy_[std::size_t(i)];
            if (best < 0 || (ofSet ? e > energy_[std::size_t(best)] : e < energy_[std::size_t(best)]))
                best = i;
        }
        return best;
    }

    std::array<double, kTexels> kernel_{};
    std::array<double, kTexels> energy_{};
    std::array<bool, kTexels> set_{};
};

std::vector<float> makeBlueNoise() {
    VoidAndCluster maker;
    const std::array<int, kTexels> first = maker.ranks(0x5eed0001u);
    const std::array<int, kTexels> second = maker.ranks(0x5eed0002u);
    std::vector<float> table(2 * kTexels);
    for (std::size_t i = 0; i < std::size_t(kTexels); ++i) {
        table[2 * i] = float(first[i] / 16) / 255.0f;
        table[2 * i + 1] = float(second[i] / 16) / 255.0f;
    }
    return table;
}

} // namespace

const std::vector<float>& Get64x64BlueNoise() {
    static const std::vector<float> table = makeBlueNoise();
    return table;
}

const std::vector<std::uint8_t>& Get64x64BlueNoiseU8() {
    static const std::vector<std::uint8_t> bytes = [] {
        const std::vector<float>& values = Get64x64BlueNoise();
        std::vector<std::uint8_t> out(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            out[i] = std::uint8_t(std::clamp(values[i] * 255.0f + 0.5f, 0.0f, 255.0f));
        return out;
    }();
    return bytes;
}

} // namespace Quorvel::Renderer3D::Raytracing
