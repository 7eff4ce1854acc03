// Entity names in both directions, plus a counter per base name from which the scene's unique-name rule draws its
// numbers, and the small name helpers beside it.
//
// The two name maps stay consistent while an entity is emplaced only when it has no entry (creation and
// un-removal); an earlier name of a re-emplaced entity stays in the name-to-entity map. Counters only grow.
// Main thread only: the cache has no lock. The scene owns the one instance of the process.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace Quorvel {

class QvNameCache {
public:
    void emplace(QvEntity entity, const std::string& name);
    // Only for an entity that has an entry; otherwise nothing is recorded.
    void update(QvEntity entity, const std::string& oldName, const std::string& newName);
    void erase(const std::string& name);
    void erase(QvEntity entity);

    // Both throw std::out_of_range for a missing key.
    const std::string& at(QvEntity entity) const;
    QvEntity at(std::string name) const;

    bool exists(const std::string& name) const;
    bool exists(QvEntity entity) const;

    // The base name's counter, made with 0 on first use; the caller reads and raises it.
    std::uint32_t& next(const std::string& baseName);

private:
    std::unordered_map<std::string, QvEntity> nameToEntity_;
    std::unordered_map<QvEntity, std::string> entityToName_;
    std::unordered_map<std::string, std::uint32_t> counters_;
};

// Scans the registry, soft-removed entities included, and neither reads nor changes any name cache: the name
// itself when free, else the name followed by the first free number 0, 1, 2, ... (always appended to the name).
QV_EXPORT std::string makeUniqueName(const std::string& name);

// The characters of the entity's name, valid while that name is unchanged; "" for an entity that is not live or
// carries no name.
QV_EXPORT const char* QvName(QvEntity entity);

// The process's working directory; an empty path when it cannot be read (for example after it was deleted).
QV_EXPORT std::filesystem::path QvCurrentPath();

} // namespace Quorvel
