/*
 * Collects the events of an instrument's tracks into one QvInstrumentEvents record, together with
 * the object registered for its type name. A pull of startState first evaluates the tracks, then
 * empties the record, builds the new content in a local and moves it in once the gathering is
 * done. Anything that reads the record in between finds it empty rather than half filled.
 */
#include "archetypes/timeline/instrument_archetype.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/clip_events.h"
#include "records/instrument_events.h"
#include "records/instrument_registry.h"
#include "records/membership_components.h"
#include "scene/membership.h"
#include "scene/properties/property.h"

#include <ostream>
#include <string>
#include <utility>

namespace Quorvel {

QvEntity QvInstrument::create(const std::string& name) const {
    const QvEntity instrument = QvKindArchetype<kInstrument>::create(name);
    QvRegistry.emplace<QvSceneComponent>(instrument, QvNull);
    // Has to exist before the first compute, which replaces this record and does not add it.
    QvRegistry.emplace<QvInstrumentEvents>(instrument);
    return instrument;
}

QvStatus QvInstrument::compute(QvEntity instrument, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Pulls every dirty track connected into it, so that each track's events are current.
    host->getInteger(instrument, "inputStart");
    const std::string typeName = host->getString(instrument, "typeName");

    // Listeners see the lists emptied first, with no storage.
    QvRegistry.replace<QvInstrumentEvents>(instrument);

    // A missing registry is treated like an unknown name: object stays null, and a warning follows
    // only if the name is not empty.
    const auto* registry = QvGlobals->ctx().find<QvInstrumentRegistry>();
    const QvInstrumentBase* object = registry != nullptr ? registry->get(typeName) : nullptr;
    if (object == nullptr && !typeName.empty())
        _QvWarning() << "Unrecognised instrument name: " << typeName << "\n";

    QvInstrumentEvents gathered;
    gathered.instrument = object;
    gathered.instrumentName = typeName;
    for (const QvEntity track : Scene::findMembers(instrument, kSimulationTrack, false)) {
        const auto* events = QvRegistry.try_get<QvTrackEventList>(track);
        if (events == nullptr)
            continue;
        for (const QvTrackEvent& event : *events) {
            QvInstrumentEvent made;
            made.type = event.type;
            made.timestamp = event.timestamp;
            made.time = event.time;
            made.clip = event.clip;
            made.note = event.note;
            made.track = event.track;
            made.scene = QvEntity{0};
            made.instrument = instrument;
            made.instrumentName = typeName;
            // Value changes are split off and every other type counts as a note event: a note-on,
            // two value changes and a note-off give two entries in each list, in the order they
            // were met.
            auto& list = event.type == QvNoteEventType::kValueChange ? gathered.valueEvents : gathered.noteEvents;
            list.push_back(std::move(made));
        }
    }
    QvRegistry.get<QvInstrumentEvents>(instrument) = std::move(gathered);

    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
