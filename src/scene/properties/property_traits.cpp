/*
 * Keeps a constant table with one row per property type and hands out rows by the type's numeric
 * value. Rows come from three helpers: one for types that copy only from their own type, one for
 * types that also accept related types, and one for types without a value. Each copy function is
 * an instance of copyInto, and each pull is a lambda that calls the block's getter and drops the
 * result. The lookup depends on the table's order, which is checked at compile time.
 */
#include "scene/properties/property_traits.h"

#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Quorvel::Properties {

namespace {

using Pull = void (*)(const QvPropertyBlock&, std::string_view);

// Into a P from a P, or from one of the Kin classes, whose values hold the same numbers as a P's and pass through
// Value unchanged.
template <class P, class Value, class... Kin> bool copyInto(const QvProperty& source, QvProperty& destination) {
    // The type is compared before the downcast, and a mismatch returns with the destination
    // untouched.
    if (destination.getType() != P::kType)
        return false;
    auto& target = static_cast<P&>(destination);
    const QvPropertyType from = source.getType();
    if (from == P::kType) {
        target.value = static_cast<const P&>(source).value;
        return true;
    }
    // The fold tries each Kin in turn and stops at the first match, where the comma expression
    // assigns and then yields true. A scalar of 1.5 copied into an angular property passes through
    // double and becomes an angle holding 1.5, with no unit conversion. With no Kin the fold is
    // simply false.
    return ((from == Kin::kType &&
             (target.value = static_cast<decltype(P::value)>(static_cast<Value>(static_cast<const Kin&>(source).value)),
              true)) ||
            ...);
}

// Value can be void here because an empty Kin list never expands the cast that would use it.
template <class P> constexpr PropertyTraits valued(Pull pull, bool duplicated = true) {
    return {P::kType, true, duplicated, &copyInto<P, void>, pull};
}

template <class P, class Value, class... Kin> constexpr PropertyTraits kin(Pull pull) {
    return {P::kType, true, true, &copyInto<P, Value, Kin...>, pull};
}

// Both function pointers are null in these rows, so callers must test them before calling.
constexpr PropertyTraits valueless(QvPropertyType type) {
    return {type, false, false, nullptr, nullptr};
}

using Block = const QvPropertyBlock&;
using Name = std::string_view;
using Vector3d = Math::Vector3<double>;

// The position of a row is its key. A new type needs its row at the place its enumerator has, and
// the array size raised to match.
constexpr std::array<PropertyTraits, 20> kTraits{{
    valued<QvBooleanProperty>([](Block block, Name name) { block.getBoolean(name); }),
    kin<QvIntegerProperty, std::uint32_t, QvEntityProperty>([](Block block, Name name) { block.getInteger(name); }),
    kin<QvScalarProperty, double, QvLinearProperty, QvAngularProperty, QvTimeProperty>(
        [](Block block, Name name) { block.getScalar(name); }),
    kin<QvScalar3Property, Vector3d, QvLinear3Property>([](Block block, Name name) { block.getScalar3(name); }),
    valued<QvEnumProperty>([](Block block, Name name) { block.getEnum(name); }),
    valued<QvColorProperty>([](Block block, Name name) { block.getColor(name); }),
    valued<QvStringProperty>([](Block block, Name name) { block.getString(name); }),
    kin<QvLinearProperty, double, QvScalarProperty, QvAngularProperty, QvTimeProperty>(
        [](Block block, Name name) { block.getLinear(name); }),
    kin<QvLinear3Property, Vector3d, QvScalar3Property>([](Block block, Name name) { block.getLinear3(name); }),
    kin<QvAngularProperty, double, QvScalarProperty, QvLinearProperty, QvTimeProperty>(
        [](Block block, Name name) { block.getAngular(name); }),
    valued<QvAngular3Property>([](Block block, Name name) { block.getAngular3(name); }),
    valued<QvMatrix4Property>([](Block block, Name name) { block.getMatrix(name); }),
    valued<QvMeshProperty>([](Block block, Name name) { block.getMesh(name); }),
    kin<QvTimeProperty, double, QvScalarProperty, QvLinearProperty, QvAngularProperty>(
        [](Block block, Name name) { block.getTime(name); }),
    valueless(QvPropertyType::kField),
    valueless(QvPropertyType::kMessage),
    kin<QvEntityProperty, std::uint32_t, QvIntegerProperty>([](Block block, Name name) { block.getEntity(name); }),
    valued<QvReferenceProperty>([](Block block, Name name) { block.getReference(name); }, /*duplicated=*/false),
    valueless(QvPropertyType::kAuto),
    valueless(QvPropertyType::kInvalid),
}};

// A row left out shifts the later ones or leaves a zeroed row at the end, and either way a type
// stops matching its index and the build fails.
constexpr bool inEnumerationOrder() {
    for (std::size_t index = 0; index < kTraits.size(); ++index)
        if (static_cast<std::size_t>(kTraits[index].type) != index)
            return false;
    return true;
}
static_assert(inEnumerationOrder(), "one row per property type, at the type's value");

} // namespace

// The index is unsigned, so one upper test covers every stray value: with 20 rows, 20 and above
// get the kInvalid row. The reference is to a static constant and stays valid.
const PropertyTraits& traits(QvPropertyType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kTraits.size() ? kTraits[index] : kTraits[static_cast<std::size_t>(QvPropertyType::kInvalid)];
}

} // namespace Quorvel::Properties
