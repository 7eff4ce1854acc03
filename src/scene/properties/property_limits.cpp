/*
 * Brings the stored value of a numeric property inside its limits, in place. clampToLimits picks
 * the concrete class from the property's type and supplies a reader and a writer over doubles, so
 * that clampWith alone compares, writes back and warns. The value is written, and the warning
 * logged, only when some component moved.
 */
#include "scene/properties/property_limits.h"

#include "foundation/logging.h"
#include "scene/names.h"
#include "scene/properties/property.h"

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Quorvel::Properties {

namespace {

// With limits 0 to 10, 12 gives 10 and -3 gives 0; an infinite bound lets everything through on
// its side. A NaN goes back as it came.
double clamped(double value, std::size_t component, const QvPropertyLimits& limits) {
    if (std::isnan(value))
        return value;
    return std::clamp(value, limits.minimum[component], limits.maximum[component]);
}

// A single number prints bare, as 5, and several print in brackets, as [1, 2, 3].
std::string text(const std::vector<double>& values) {
    if (values.size() == 1)
        return fmt::format("{}", values[0]);
    return fmt::format("[{}]", fmt::join(values, ", "));
}

// Needs non-null limits, which clampToLimits has checked, and a count of at most 4, the size of
// the bound arrays.
template <class Read, class Write> bool clampWith(QvProperty& property, std::size_t count, Read read, Write write) {
    const QvPropertyLimits& limits = *property.limits;
    std::vector<double> given(count);
    std::vector<double> kept(count);
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        given[i] = read(i);
        kept[i] = clamped(given[i], i, limits);
        // A NaN compares unequal even to itself, so without the isnan test a NaN component would
        // count as a change and bring a warning.
        changed = changed || (kept[i] != given[i] && !std::isnan(given[i]));
    }
    if (!changed)
        return false;
    // Writes every component, the unchanged ones with the value just read: under limits 0 to 1,
    // (0.5, 2, -1) becomes (0.5, 1, 0).
    for (std::size_t i = 0; i < count; ++i)
        write(i, kept[i]);
    // The bound arrays have four slots whatever the type, so only the first count of them go into
    // the message.
    std::vector<double> lower(limits.minimum.begin(), limits.minimum.begin() + std::ptrdiff_t(count));
    std::vector<double> upper(limits.maximum.begin(), limits.maximum.begin() + std::ptrdiff_t(count));
    Logging::get(QvLoggingName::kProperties)
        ->warn("'{}.{}' {} is outside its limits {} to {}: {} is kept", Scene::getName(property.entity), property.name,
               text(given), text(lower), text(upper), text(kept));
    return true;
}

// The downcast is unchecked and relies on the switch in clampToLimits pairing P with the
// property's type.
template <class P> bool clampNumber(QvProperty& property) {
    auto& typed = static_cast<P&>(property);
    return clampWith(
        property, 1, [&](std::size_t) { return double(typed.value); },
        [&](std::size_t, double value) { typed.value = static_cast<decltype(typed.value)>(value); });
}

template <class P> bool clampTriple(QvProperty& property) {
    auto& typed = static_cast<P&>(property);
    return clampWith(
        property, 3, [&](std::size_t i) { return typed.value.data()[i]; },
        [&](std::size_t i, double value) { typed.value.data()[i] = value; });
}

} // namespace

bool clampToLimits(QvProperty& property) {
    if (property.limits == nullptr)
        return false;
    switch (property.getType()) {
    case QvPropertyType::kInteger:
        return clampNumber<QvIntegerProperty>(property);
    case QvPropertyType::kScalar:
        return clampNumber<QvScalarProperty>(property);
    case QvPropertyType::kLinear:
        return clampNumber<QvLinearProperty>(property);
    case QvPropertyType::kAngular:
        return clampNumber<QvAngularProperty>(property);
    case QvPropertyType::kTime:
        return clampNumber<QvTimeProperty>(property);
    case QvPropertyType::kScalar3:
        return clampTriple<QvScalar3Property>(property);
    case QvPropertyType::kLinear3:
        return clampTriple<QvLinear3Property>(property);
    case QvPropertyType::kAngular3:
        return clampTriple<QvAngular3Property>(property);
    case QvPropertyType::kColor: {
        auto& color = static_cast<QvColorProperty&>(property).value;
        // The channels are separate members, so an array of pointers gives them the index that
        // clampWith works with; alpha is component 3 and is limited like the others.
        float* channels[] = {&color.r, &color.g, &color.b, &color.a};
        return clampWith(
            property, 4, [&](std::size_t i) { return double(*channels[i]); },
            [&](std::size_t i, double value) { *channels[i] = static_cast<float>(value); });
    }
    default:
        return false;
    }
}

} // namespace Quorvel::Properties
