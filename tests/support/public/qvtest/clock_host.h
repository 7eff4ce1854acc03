// A host that owns the clock, as an animation package does: a solver's "currentTime" is the host's absolute time,
// so a test moves the time and pulls the solver's "startState" the way a host drives a frame.
#pragma once

#include <quorvel/host_interface.h>

#include <string>

namespace QvTest {

class ClockHost final : public Quorvel::Host::Interface {
public:
    double getTime(QvEntity entity, const std::string& name) const override {
        return name == "currentTime" ? getAbsoluteTime() : Interface::getTime(entity, name);
    }
};

// One per test program, installed before the core starts.
inline ClockHost& clockHost() {
    static ClockHost clock;
    return clock;
}

} // namespace QvTest
