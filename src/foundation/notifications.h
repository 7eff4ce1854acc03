// A scope guard over the registry context's notifications flag, exported for hosts. The guard saves the flag when
// it is made and puts that same value back when it ends, so nested guards unwind to the state each one found; each
// guard holds its own saved value. The guard does not change the flag itself. Main thread only; guards end in the
// reverse order of their making.
#pragma once

#include <quorvel/export.h>

namespace Quorvel {

class QV_EXPORT PushNotifications {
public:
    PushNotifications();
    ~PushNotifications();

    PushNotifications(const PushNotifications&) = delete;
    PushNotifications& operator=(const PushNotifications&) = delete;

private:
    bool saved_;
};

} // namespace Quorvel
