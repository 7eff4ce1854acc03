#include "foundation/resources/resource_index.h"

#include <stdexcept>
#include <unordered_set>

QvResource::QvResource(std::string_view name) {
    using Quorvel::Resources::Group;
    using Quorvel::Resources::isGroupRegistered;

    if (isGroupRegistered(name)) {
        groups.emplace_back(name);
    } else {
        for (std::string_view suffix : {"_assets", "_python", "_shaders"}) {
            std::string candidate = std::string(name) + std::string(suffix);
            if (isGroupRegistered(candidate))
                groups.push_back(std::move(candidate));
        }
    }
    if (groups.empty())
        throw std::runtime_error("No resource groups registered for " + std::string(name));

    resources.reserve(groups.size());
    for (const std::string& group : groups)
        resources.emplace_back(group);

    std::unordered_set<std::string> seen;
    for (const Group& group : resources) {
        for (std::string& file : group.list()) {
            if (!seen.insert(file).second)
                throw std::runtime_error("Duplicate embedded resource alias: " + file);
            files.push_back(std::move(file));
        }
    }
}

const Quorvel::Resources::Group& QvResource::findResource(std::string_view name) const {
    for (const Quorvel::Resources::Group& group : resources)
        if (group.hasFile(name))
            return group;
    throw std::runtime_error("Embedded resource not found: " + std::string(name));
}

namespace Quorvel::Resources {

bool hasFile(const QvResource& index, std::string_view name) {
    for (const Group& group : index.resources)
        if (group.hasFile(name))
            return true;
    return false;
}

std::vector<std::string> list(const QvResource& index) {
    std::vector<std::string> files;
    files.reserve(index.files.size());
    files.assign(index.files.begin(), index.files.end());
    return files;
}

std::string getString(const QvResource& index, std::string_view name) {
    return std::string(index.findResource(name).getRaw(name));
}

} // namespace Quorvel::Resources
