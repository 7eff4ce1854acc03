#include "archetypes/timeline/track_settings.h"

#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/track.h"

namespace Quorvel::Timeline {

void copyTrackSettings(QvEntity track, Host::Interface& host) {
    // Every value is read before a record is fetched: a read may pull other entities, which can add components.
    const std::int32_t index = host.getInteger(track, "index");
    const bool muted = host.getBoolean(track, "mute");
    const bool soloed = host.getBoolean(track, "solo");
    const bool record = host.getBoolean(track, "record");
    const auto loopMode = static_cast<LoopMode>(host.getEnum(track, "loopMode"));
    const QvColor color = host.getColor(track, "color");
    auto& settings = QvRegistry.get<QvTrackComponent>(track);
    settings.index = index;
    settings.muted = muted;
    settings.soloed = soloed;
    settings.record = record;
    settings.loopMode = loopMode;
    QvRegistry.get<QvColorComponent>(track).value = color;
}

} // namespace Quorvel::Timeline
