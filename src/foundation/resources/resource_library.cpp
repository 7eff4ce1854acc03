#include "foundation/resources/resource_library.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Quorvel::Resources {

namespace {

struct Library {
    std::mutex mutex;
    std::map<std::string, std::span<const EmbeddedFile>, std::less<>> groups;
};

Library& library() {
    static Library instance;
    return instance;
}

} // namespace

void registerGroup(std::string_view name, std::span<const EmbeddedFile> files) {
    // Readers find files by binary search, so an unsorted table would hide files instead of failing.
    const auto unordered =
        std::adjacent_find(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.alias >= b.alias; });
    if (unordered != files.end())
        throw std::runtime_error("Resource group " + std::string(name) + " is not sorted by alias at " +
                                 std::string(unordered->alias));

    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    const auto it = lib.groups.find(name);
    if (it == lib.groups.end()) {
        lib.groups.emplace(std::string(name), files);
        return;
    }
    if (it->second.data() != files.data() || it->second.size() != files.size())
        throw std::runtime_error("Resource group already registered with other files: " + std::string(name));
}

void unregisterGroup(std::string_view name) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    const auto it = lib.groups.find(name);
    if (it != lib.groups.end())
        lib.groups.erase(it);
}

bool isGroupRegistered(std::string_view name) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    return lib.groups.find(name) != lib.groups.end();
}

Group::Group(std::string_view name) : name_(name) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    const auto it = lib.groups.find(name);
    if (it == lib.groups.end())
        throw std::runtime_error("Resource group not registered: " + name_);
    files_ = it->second;
}

std::vector<std::string> Group::list() const {
    std::vector<std::string> aliases;
    aliases.reserve(files_.size());
    for (const EmbeddedFile& file : files_)
        aliases.emplace_back(file.alias);
    return aliases;
}

const EmbeddedFile* Group::find(std::string_view alias) const {
    const auto it = std::lower_bound(files_.begin(), files_.end(), alias,
                                     [](const EmbeddedFile& file, std::string_view key) { return file.alias < key; });
    return it != files_.end() && it->alias == alias ? &*it : nullptr;
}

bool Group::hasFile(std::string_view alias) const {
    return find(alias) != nullptr;
}

std::string_view Group::getRaw(std::string_view alias) const {
    const EmbeddedFile* file = find(alias);
    if (file == nullptr)
        throw std::runtime_error("Embedded resource not found: " + std::string(alias));
    return {reinterpret_cast<const char*>(file->data), file->size};
}

} // namespace Quorvel::Resources
