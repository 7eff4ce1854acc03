#include "foundation/registry/type_id.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Quorvel::Ecs::detail {

std::uint32_t internType(std::string_view name, const void* anchor) {
    // Function-local so that modules interning types during their own static initialisation find it constructed.
    static std::mutex mutex;
    static std::map<std::pair<std::string, const void*>, std::uint32_t, std::less<>> table;

    std::lock_guard lock(mutex);
    auto [it, inserted] =
        table.try_emplace(std::pair<std::string, const void*>(name, anchor), static_cast<std::uint32_t>(table.size()));
    return it->second;
}

} // namespace Quorvel::Ecs::detail
