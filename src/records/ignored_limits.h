// A tag on a marker whose joint limits live posing has lifted: its limited axes are free until live posing ends or
// stops lifting limits. The joint itself knows whether it is lifted (D6Joint::limitsLifted), so a tag left over from
// a joint since rebuilt is dropped the next time live posing looks at the marker.
#pragma once

struct _IgnoredLimitsComponent {};
