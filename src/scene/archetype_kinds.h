// Entity kinds: the one table from kind value to kind name ("kMarker"), type name ("qvMarker"), template file
// and icon, and the kind queries every subsystem branches on. None of these fails: an invalid entity or one
// without a kind reads as kNone and names as "qvUnknown".
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct QvArchetypeComponent {
    QvArchetype value{kNone};
};

namespace Quorvel::Archetypes {

struct KindInfo {
    QvArchetype kind;
    std::string_view kindName;     // "kMarker"
    std::string_view typeName;     // "qvMarker"
    std::string_view templateFile; // "qvMarker.json"
    std::int32_t icon;
};

inline constexpr std::int32_t kDefaultIcon = 0x10012;

// The thirty concrete kinds, in kind-value order.
const std::array<KindInfo, 30>& kinds();

// The table row of exactly one concrete kind, or null for kNone, reserved bits and composite masks.
const KindInfo* find(QvArchetype kind);
const KindInfo* findByTypeName(std::string_view typeName);

QV_EXPORT QvArchetype archetype(QvEntity entity);
QV_EXPORT std::string name(QvEntity entity);
QV_EXPORT std::string name(QvArchetype kind);
QV_EXPORT bool isarchetype(QvEntity entity, QvArchetype mask);

} // namespace Quorvel::Archetypes

// Comparisons between a kind mask and an entity are bit tests: equal when the entity is of any kind in the mask.
QV_EXPORT bool operator==(QvArchetype mask, QvEntity entity);
QV_EXPORT bool operator==(QvEntity entity, QvArchetype mask);
QV_EXPORT bool operator!=(QvArchetype mask, QvEntity entity);
QV_EXPORT bool operator!=(QvEntity entity, QvArchetype mask);
