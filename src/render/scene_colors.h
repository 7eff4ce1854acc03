// The colours of the bodies one submission draws, each computed at its first use: the rows of a scene ask the same
// rules of the same bodies, and nothing a row does changes what the rules read. Open-addressed by the entity and
// sized for the bodies expected; a body found nowhere in the probed slots is coloured without being kept.
#pragma once

#include <quorvel/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvel::Render {

template <class Color> class BodyColors {
public:
    explicit BodyColors(std::size_t bodies) {
        std::size_t capacity = 16;
        while (capacity < 2 * bodies)
            capacity *= 2;
        keys_.assign(capacity, QvNull);
        colors_.resize(capacity);
    }

    template <class Compute> Color colorOf(QvEntity entity, const Compute& compute) {
        const std::size_t mask = keys_.size() - 1;
        // Fibonacci hashing spreads consecutive entity indices over the table.
        std::size_t at = std::size_t(static_cast<std::uint32_t>(entity) * 0x9E3779B97F4A7C15ull >> 40) & mask;
        for (std::size_t probe = 0; probe <= keys_.size() / 4; ++probe, at = (at + 1) & mask) {
            if (keys_[at] == entity)
                return colors_[at];
            if (keys_[at] == QvNull) {
                keys_[at] = entity;
                colors_[at] = compute(entity);
                return colors_[at];
            }
        }
        return compute(entity);
    }

private:
    std::vector<QvEntity> keys_;
    std::vector<Color> colors_;
};

} // namespace Quorvel::Render
