// Entity handles: a 20-bit index in the low bits and a 12-bit version in the high bits. The index names a slot of
// the registry's entity table; the version tells the successive owners of a slot apart, so a handle kept after its
// entity was destroyed no longer matches. The all-ones value is null. Version 0xfff is never handed out: it would
// make the handle of index 0xfffff equal to null. Versions never wrap either: a slot released at version 0xffe is
// retired for good instead of going back to version 0, where a handle kept from its first owner would name the new
// entity.
#pragma once

#include <quorvel/types.h>

#include <cstdint>

namespace Quorvel::Ecs {

inline constexpr std::uint32_t kIndexBits = 20;
inline constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1u;
inline constexpr std::uint32_t kVersionMask = 0xfffu;
// Index and version values that no live entity carries: the parts of QvNull.
inline constexpr std::uint32_t kNullIndex = kIndexMask;
inline constexpr std::uint32_t kNullVersion = kVersionMask;

constexpr std::uint32_t toIntegral(QvEntity entity) noexcept {
    return static_cast<std::uint32_t>(entity);
}

constexpr std::uint32_t indexOf(QvEntity entity) noexcept {
    return toIntegral(entity) & kIndexMask;
}

constexpr std::uint32_t versionOf(QvEntity entity) noexcept {
    return toIntegral(entity) >> kIndexBits;
}

constexpr QvEntity makeEntity(std::uint32_t index, std::uint32_t version) noexcept {
    return static_cast<QvEntity>((index & kIndexMask) | ((version & kVersionMask) << kIndexBits));
}

// The last version a slot hands out; releasing it retires the slot.
inline constexpr std::uint32_t kLastVersion = kNullVersion - 1u;

// The version a slot gets when its entity is released; kNullVersion, which no entity carries, for a retired slot.
constexpr std::uint32_t nextVersion(std::uint32_t version) noexcept {
    return version >= kLastVersion ? kNullVersion : version + 1u;
}

} // namespace Quorvel::Ecs
