// QvResource: one index over the embedded resource groups that derive from a base name, so that a consumer asks
// for a file by its name alone. A group named exactly after the base is covered alone; otherwise the groups
// base + "_assets", "_python", "_shaders" that are registered, in that order. File names are unique across the
// covered groups (construction throws otherwise), so the first group that has a name is the only one.
#pragma once

#include "foundation/resources/resource_library.h"

#include <string>
#include <string_view>
#include <vector>

struct QvResource {
    // Throws "No resource groups registered for " + name, or "Duplicate embedded resource alias: " + alias.
    explicit QvResource(std::string_view name);

    // Throws "Embedded resource not found: " + name.
    const Quorvel::Resources::Group& findResource(std::string_view name) const;

    std::vector<std::string> groups;
    std::vector<Quorvel::Resources::Group> resources;
    // Every covered file name: the first group's in its reader's order, then the next group's.
    std::vector<std::string> files;
};

namespace Quorvel::Resources {

bool hasFile(const QvResource& index, std::string_view name);
std::vector<std::string> list(const QvResource& index);
// The file's bytes, copied exactly; throws "Embedded resource not found: " + name.
std::string getString(const QvResource& index, std::string_view name);

} // namespace Quorvel::Resources
