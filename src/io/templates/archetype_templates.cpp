/*
 * Serves merged template text from one process-wide cache. A kind is turned into a file name, a
 * name is paired with the resource index as its source, and the last overload merges and stores on
 * a miss.
 */
#include "io/templates/archetype_templates.h"

#include "foundation/resources/resource_index.h"
#include "scene/archetype_kinds.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"

#include <stdexcept>
#include <unordered_map>

namespace Quorvel::Resources {
namespace {

// Never destroyed, so references handed out stay valid through static destruction too. Nodes of an unordered_map
// do not move on rehash, which keeps earlier references valid as the cache grows.
std::unordered_map<std::string, std::string>& keyToResource() {
    static auto* gKeyToResource = new std::unordered_map<std::string, std::string>;
    return *gKeyToResource;
}

TemplateSource indexSource(const QvResource& index) {
    // Holds the index by reference, so the source must not outlive it. Absent files give nullopt,
    // which the merge reports as an error.
    return [&index](std::string_view file) -> std::optional<std::string> {
        if (!hasFile(index, file))
            return std::nullopt;
        return getString(index, file);
    };
}

std::string templateName(QvArchetype kind) {
    const Archetypes::KindInfo* row = Archetypes::find(kind);
    return std::string(row ? row->typeName : "qvUnknown") + ".json";
}

} // namespace

const std::string& getArchetypeTemplate(const std::string& name, const TemplateSource& source) {
    // The name alone is the key, so the source matters only on a miss; a second source for a
    // cached name is not read.
    auto& cache = keyToResource();
    if (auto cached = cache.find(name); cached != cache.end())
        return cached->second;
    // Merged into a local first, so the insertion is reached only on success.
    std::string merged = mergeArchetypeTemplate(name, source, _QvWarning());
    return cache.emplace(name, std::move(merged)).first->second;
}

const std::string& getArchetypeTemplate(const std::string& name) {
    auto& cache = keyToResource();
    // Checked here too, so a cached name needs no resource index.
    if (auto cached = cache.find(name); cached != cache.end())
        return cached->second;
    const QvResource* index = QvGlobals->ctx().find<QvResource>();
    if (!index)
        throw std::runtime_error("No resource index in the registry context to read " + name);
    return getArchetypeTemplate(name, indexSource(*index));
}

const std::string& getArchetypeTemplate(QvArchetype kind) {
    return getArchetypeTemplate(templateName(kind));
}

namespace detail {

void clearArchetypeTemplateCache() {
    keyToResource().clear();
}

} // namespace detail

} // namespace Quorvel::Resources
