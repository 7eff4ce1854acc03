// The process-wide resource library: named groups of files compiled into the binary, and a reader per group.
//
// A group's files are built by qv_embed_resource_group() (cmake/EmbedResources.cmake) into read-only arrays that
// live as long as the binary; every file holds its exact bytes, 16-byte aligned and followed by one zero byte that
// its size leaves out, so text can be handed on as a C string. A group embedded under the name <name> defines
// registerGroup_<name>() and unregisterGroup_<name>() in this namespace; QV_DECLARE_RESOURCE_GROUP(<name>) declares
// them for the code that calls them. Registration is explicit because static libraries drop unreferenced objects.
// Registering and unregistering are meant for the main thread at start-up and shut-down; lookups may come from
// any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvel::Resources {

struct EmbeddedFile {
    std::string_view alias;
    const unsigned char* data;
    std::size_t size;
};

// The files must be sorted by alias, each alias once; a table that breaks that throws. Registering the same
// table under the same name again does nothing; a different table under a registered name throws.
void registerGroup(std::string_view name, std::span<const EmbeddedFile> files);
// Unknown names are ignored. Readers already made keep working: the bytes belong to the binary, not to the library.
void unregisterGroup(std::string_view name);
bool isGroupRegistered(std::string_view name);

// The groups built into the core: "data_assets", "data_python", "data_shaders". Both calls are idempotent.
void registerEmbeddedGroups();
void unregisterEmbeddedGroups();

// A reader of one registered group, taken at construction (throws when no group of that name is registered).
class Group {
public:
    explicit Group(std::string_view name);

    const std::string& name() const { return name_; }
    std::size_t fileCount() const { return files_.size(); }
    // The aliases, sorted by alias.
    std::vector<std::string> list() const;
    bool hasFile(std::string_view alias) const;
    // The embedded bytes themselves; throws "Embedded resource not found: " + alias.
    std::string_view getRaw(std::string_view alias) const;

private:
    const EmbeddedFile* find(std::string_view alias) const;

    std::string name_;
    std::span<const EmbeddedFile> files_;
};

} // namespace Quorvel::Resources

#define QV_DECLARE_RESOURCE_GROUP(name)                                                                                \
    namespace Quorvel::Resources {                                                                                     \
    void registerGroup_##name();                                                                                       \
    void unregisterGroup_##name();                                                                                     \
    }
