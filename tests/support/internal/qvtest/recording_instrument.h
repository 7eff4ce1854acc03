// An instrument object that keeps every event handed to it, in order, so a test can see what the solver and its
// substeps delivered.
#pragma once

#include "physics/instruments/instrument_base.h"

#include <vector>

namespace QvTest {

class RecordingInstrument final : public Quorvel::QvInstrumentBase {
public:
    QvStatus dispatch(QvInstrumentEvent event) const override {
        received.push_back(event);
        return kSuccess;
    }
    mutable std::vector<QvInstrumentEvent> received;
};

} // namespace QvTest
