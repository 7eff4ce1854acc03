// The settings both track kinds copy from their properties at every compute of an enabled track: the track record's
// index, mute, solo, record and loop mode, and the track's own colour. Main thread only.
#pragma once

#include <quorvel/host_interface.h>
#include <quorvel/types.h>

namespace Quorvel::Timeline {

void copyTrackSettings(QvEntity track, Host::Interface& host);

} // namespace Quorvel::Timeline
