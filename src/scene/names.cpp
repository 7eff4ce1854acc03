/*
 * Names scene entities and finds them again by name or by number. A rename is cleaned by
 * sanitisedName, made unique against the process-wide cache, written to the name component and
 * then recorded in the cache. Component and cache must change together, because findByName and
 * makeUniqueName consult only the cache for names.
 */
#include "scene/names.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/components/name.h"
#include "scene/entity_state.h"

#include <spdlog/logger.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Quorvel::Scene {

QvNameCache& nameCache() {
    static QvNameCache cache;
    return cache;
}

void forgetNames() {
    // Assigns into the same object, so references to the cache stay good, but those obtained from
    // its next() do not.
    nameCache() = QvNameCache{};
}

std::string getName(QvEntity entity) {
    const auto value = std::to_string(Ecs::toIntegral(entity));
    if (!QvRegistry.valid(entity))
        return "<invalid " + value + ">";
    const auto* name = QvRegistry.try_get<QvNameComponent>(entity);
    return name ? name->value : "<noname " + value + ">";
}

QvStatus setName(QvEntity entity, const std::string& requested) {
    auto* component = QvRegistry.try_get<QvNameComponent>(entity);
    if (component == nullptr)
        return kFailure;
    const std::string name = sanitisedName(requested);
    // Without this return, the entity's own cache entry would count as taken and "marker" would
    // become "marker0".
    if (component->value == name)
        return kSuccess;
    // Copied before the overwrite, since the cache needs the old name to drop its entry.
    const std::string previous = component->value;
    component->value = makeUniqueName(name);
    nameCache().update(entity, previous, component->value);
    return kSuccess;
}

std::string sanitisedName(const std::string& name) {
    const auto unfit = [](char c) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative
        // values below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '/' || c == '|';
    };
    if (!name.empty() && std::none_of(name.begin(), name.end(), unfit))
        return name;
    std::string fitting = name.empty() ? std::string("_") : name;
    std::replace_if(fitting.begin(), fitting.end(), unfit, '_');
    // For "a/b" plus a newline, the log shows "a/b?" and the result is "a_b_".
    std::string shown = name;
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f; }, '?');
    Logging::get(QvLoggingName::kScene)->warn("Name '{}' was changed to '{}'", shown, fitting);
    return fitting;
}

std::string makeUniqueName(const std::string& name) {
    auto& cache = nameCache();
    if (!cache.exists(name))
        return name;
    std::uint32_t& counter = cache.next(name);
    // While the counter is still 0, numbers handed out stay reusable once their entities are gone; after that
    // numbers only grow.
    if (counter == 0) {
        // The counter stops at the number returned. With "marker" and "marker0" taken, it rises to
        // 1 and gives "marker1"; the next call takes the loop below.
        for (;;) {
            std::string candidate = name + std::to_string(counter);
            if (!cache.exists(candidate))
                return candidate;
            ++counter;
        }
    }
    for (;;) {
        std::string candidate = name + std::to_string(counter);
        // Raised before the test, so a returned number is used up: from 1 with "marker1" taken,
        // "marker2" is returned and 3 is left.
        ++counter;
        if (!cache.exists(candidate))
            return candidate;
    }
}

std::string getPath(QvEntity entity) {
    const auto* name = QvRegistry.try_get<QvNameComponent>(entity);
    if (name == nullptr)
        return {};
    return name->path.empty() ? "/" + name->value : name->path;
}

std::string getShortestPath(QvEntity entity) {
    const auto* name = QvRegistry.try_get<QvNameComponent>(entity);
    return name ? name->shortestPath : std::string{};
}

QvEntity findByName(const std::string& name, QvArchetype mask) {
    const auto& cache = nameCache();
    if (!cache.exists(name))
        return QvNull;
    // at() throws for a missing name, hence the exists() test first.
    const QvEntity entity = cache.at(name);
    return valid(entity) && Archetypes::isarchetype(entity, mask) ? entity : QvNull;
}

std::string getPersistentId(QvEntity entity) {
    return std::to_string(Ecs::toIntegral(entity));
}

QvEntity persistentIdToEntity(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Unsigned arithmetic wraps like the integer read would, and only the low 32 bits are kept anyway.
    std::uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // "-1" becomes 2^64 - 1, whose low 32 bits are 4294967295. Text without digits gives handle 0,
    // not the null entity.
    if (negative)
        value = 0 - value;
    return static_cast<QvEntity>(static_cast<std::uint32_t>(value));
}

} // namespace Quorvel::Scene
