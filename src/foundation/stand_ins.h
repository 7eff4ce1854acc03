// Stand-ins: bodies that hold the place of a part not built yet and give what an absent part gives (kFailure, the
// empty value, nothing done). Each one calls reached() with the part it stands for and its own qualified name, so
// that the gap is seen: the first call of each stand-in logs "Not built yet: <part> (<name>)" at warning level on
// the default channel, later calls only count.
//
// The counts are one process-wide record, not a registry-context value: stand-ins run before start-up, after
// shut-down and on any thread. Thread-safe; never throws.
#pragma once

#include <cstdint>
#include <string_view>

namespace Quorvel::StandIns {

// Counts a call of the named stand-in; logs the warning on its first call.
void reached(std::string_view part, std::string_view name) noexcept;
// The calls of the named stand-in so far (0 for a name never reached); an empty name gives the calls of every
// stand-in together.
std::uint64_t calls(std::string_view name) noexcept;

} // namespace Quorvel::StandIns
