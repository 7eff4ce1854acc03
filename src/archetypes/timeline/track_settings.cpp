#include "archetypes/timeline/track_settings.h"

#include "archetypes/field_reads.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/track.h"
#include "records/track_fields.h"

namespace Quorvel::Timeline {

void copyTrackSettings(QvEntity track, Host::Interface& host) {
    // Every value is read before a live record is written: a read may pull other entities, which can add
    // components and move the storages.
    using Fields::TrackRows::kTrack;
    QvTrackComponent read = QvRegistry.get<QvTrackComponent>(track);
    FieldReads::readFields<kTrack, Fields::TrackRead::kSettings>(host, track, read);
    const QvColor color = host.getColor(track, "color");
    FieldReads::copyFields<kTrack, Fields::TrackRead::kSettings>(read, QvRegistry.get<QvTrackComponent>(track));
    QvRegistry.get<QvColorComponent>(track).value = color;
}

} // namespace Quorvel::Timeline
