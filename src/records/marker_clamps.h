// The lower bounds the marker's states hold its user settings to, shared with its creation, which starts a marker
// with the values its template's defaults clamp to.
#pragma once

namespace Quorvel::MarkerClamps {

inline constexpr float kMinimumMass = 0.01f;
inline constexpr double kMinimumAngularMass = 0.001;

} // namespace Quorvel::MarkerClamps
