// The core's version text, as hosts read it through QvVersionString.
#pragma once

namespace Quorvel {

inline constexpr const char* kVersionString = "2026.12.17";

} // namespace Quorvel
