// Registration refuses rather than ends the process: the core may run inside a host application.
#include "records/instrument_registry.h"

#include "foundation/logging.h"
#include "physics/instruments/instrument_base.h"

#include <spdlog/spdlog.h>

QvStatus QvInstrumentRegistry::add(const std::string& name, Quorvel::QvInstrumentBase* object) {
    if (object == nullptr) {
        Quorvel::Logging::get(QvLoggingName::kDefault)->warn("Instrument {} is null and was not registered", name);
        return kFailure;
    }
    // A name already taken keeps its first object: try_emplace then changes nothing and the second
    // add answers kFailure. To put another object under the name, remove it first.
    if (!entries_.try_emplace(name, Entry{object, object}).second) {
        Quorvel::Logging::get(QvLoggingName::kDefault)->warn("Instrument {} is already registered", name);
        return kFailure;
    }
    return kSuccess;
}

QvStatus QvInstrumentRegistry::remove(const std::string& name) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
        Quorvel::Logging::get(QvLoggingName::kDefault)->warn("Instrument {} is not registered", name);
        return kFailure;
    }
    // Drops the entry without deleting the object, which stays with whoever registered it.
    entries_.erase(found);
    return kSuccess;
}

// A snapshot in the container's order: later calls of add or remove do not change it, and its
// pointers keep no object alive.
std::vector<Quorvel::QvInstrumentBase*> QvInstrumentRegistry::ls() const {
    std::vector<Quorvel::QvInstrumentBase*> objects;
    objects.reserve(entries_.size());
    for (const auto& [name, entry] : entries_)
        objects.push_back(entry.object);
    return objects;
}
