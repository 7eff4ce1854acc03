// The fields of a track's record: what the scene document writes, what the Python view shows (read and written in
// place; scripts set the flags that no compute writes) and what the tracks' computes copy from the properties. The
// loop mode has a Python property of its own, which refuses a number that names no mode.
#pragma once

#include "records/field_table.h"
#include "records/track.h"

namespace Quorvel::Fields {

enum class TrackRead : std::size_t { kSettings };

namespace TrackRows {

using T = QvTrackComponent;
using enum TrackRead;

inline constexpr std::tuple kTrack{
    field("record", &T::record).document().python().boolean().at(kSettings, 4),
    field("muted", &T::muted).document().python().from("mute").boolean().at(kSettings, 2),
    field("soloed", &T::soloed).document().python().from("solo").boolean().at(kSettings, 3),
    field("kinematic", &T::kinematic).document().python(),
    field("monitor", &T::monitor).python(),
    field("instrument", &T::instrument).python(),
    field("index", &T::index).python().integer().at(kSettings, 1),
    field("uiHeight", &T::uiHeight).python(),
    field("loopMode", &T::loopMode).enumeration().at(kSettings, 5),
};

} // namespace TrackRows

} // namespace Quorvel::Fields
