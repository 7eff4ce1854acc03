// Instrument name to instrument: receives the note events of simulation clips.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Quorvel {
class QvInstrumentBase;
}

struct QvInstrumentRegistry {
    std::map<std::string, std::shared_ptr<Quorvel::QvInstrumentBase>> instruments;
};
