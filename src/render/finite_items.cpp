#include "render/finite_items.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quorvel::Render {

namespace {

// An infinity or a not-a-number has every exponent bit set. Adding one to the exponent field then carries into the
// sign bit, which no finite value reaches; or-ing the sums over many values tests them all without a branch, two
// doubles or four floats to a register.
using Doubles = std::uint64_t __attribute__((vector_size(16)));
using Floats = std::uint32_t __attribute__((vector_size(16)));

struct Check {
    Doubles wide{};
    Floats narrow{};
    std::uint32_t single{0};

    // n doubles from p on.
    template <std::size_t n> void doubles(const void* p) {
        static_assert(n % 2 == 0);
        const auto* bytes = static_cast<const unsigned char*>(p);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < n / 2; ++i) {
            Doubles v;
            std::memcpy(&v, bytes + 16 * i, 16);
            wide |= (v & 0x7ff0000000000000ull) + 0x0010000000000000ull;
        }
    }
    // n floats from p on.
    template <std::size_t n> void floats(const void* p) {
        const auto* bytes = static_cast<const unsigned char*>(p);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < n / 4; ++i) {
            Floats v;
            std::memcpy(&v, bytes + 16 * i, 16);
            narrow |= (v & 0x7f800000u) + 0x00800000u;
        }
#pragma GCC unroll 4
        for (std::size_t i = n / 4 * 4; i < n; ++i) {
            std::uint32_t v;
            std::memcpy(&v, bytes + 4 * i, 4);
            single |= (v & 0x7f800000u) + 0x00800000u;
        }
    }
    bool finite() const {
        const std::uint64_t w = wide[0] | wide[1];
        const std::uint32_t f = narrow[0] | narrow[1] | narrow[2] | narrow[3] | single;
        return (w & 0x8000000000000000ull) == 0 && (f & 0x80000000u) == 0;
    }
};

} // namespace

bool isFiniteStill(const RenderItem& item) {
    static_assert(sizeof(item.transform) == 16 * sizeof(double) && sizeof(item.normalMatrix) == 9 * sizeof(float) &&
                      sizeof(item.color) == 4 * sizeof(float),
                  "the records hold only their values");
    Check check;
    check.doubles<16>(&item.transform);
    check.floats<9>(&item.normalMatrix);
    check.floats<4>(&item.color);
    check.floats<1>(&item.thickness);
    check.floats<1>(&item.depthOffset);
    check.floats<6>(item.bounds.data());
    return check.finite();
}

bool isFinite(const RenderItem& item) {
    Check check;
    check.doubles<16>(&item.previousTransform);
    return check.finite() && isFiniteStill(item);
}

bool isFinite(const Line& line) {
    static_assert(sizeof(Math::Vector3f) == 3 * sizeof(float), "a point holds only its values");
    Check check;
    check.floats<4>(&line.color);
    const std::size_t n = line.points.size() * 3;
    const auto* values = reinterpret_cast<const float*>(line.points.data());
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        check.floats<4>(values + i);
    for (; i < n; ++i)
        check.floats<1>(values + i);
    for (const float w : line.widths)
        check.floats<1>(&w);
    return check.finite();
}

} // namespace Quorvel::Render
