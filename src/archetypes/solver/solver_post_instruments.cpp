// Instrument events: the events each instrument member gathered for this evaluation, delivered to its instrument
// object as copies that carry the solver, substep 0 and the solver's frame time; and the reset every instrument
// object gets when the solver starts over. The object is looked up by name for every event (instrument_receiver.h).
#include "archetypes/solver/solver_post_steps.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/instrument_receiver.h"
#include "records/instrument_events.h"
#include "records/solver.h"
#include "scene/host/host.h"
#include "scene/membership.h"

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace Quorvel::PostProcess {

namespace {

void deliver(const std::string& name, const std::vector<QvInstrumentEvent>& events, QvEntity solver, double dt) {
    for (const QvInstrumentEvent& gathered : events) {
        if (registeredReceiver(name) == nullptr)
            return;
        QvInstrumentEvent event = gathered;
        event.scene = solver;
        event.substep = 0;
        event.dt = dt;
        deliverToInstrument(name, event);
    }
}

} // namespace

void Instruments(QvEntity solver, bool advancing) {
    const double dt = QvRegistry.get<QvTimeComponent>(solver).deltaTime;
    for (const QvEntity member : Scene::findMembers(solver, kInstrument, true)) {
        // A dispatch may reach back into the registry; the lists are copied so that nothing held moves under it.
        const auto* gathered = QvRegistry.try_get<QvInstrumentEvents>(member);
        if (gathered == nullptr || registeredReceiver(gathered->instrumentName) == nullptr)
            continue;
        const std::string name = gathered->instrumentName;
        const std::vector<QvInstrumentEvent> notes = gathered->noteEvents;
        std::vector<QvInstrumentEvent> values;
        if (!advancing)
            values = gathered->valueEvents;
        deliver(name, notes, solver, dt);
        deliver(name, values, solver, dt);
    }
}

void InstrumentsReset(QvEntity solver) {
    for (const QvEntity member : Scene::findMembers(solver, kInstrument, true)) {
        if (!QvRegistry.all_of<QvInstrumentEvents>(member))
            continue;
        Host::Interface* host = Host::getInterface();
        const std::string name = host != nullptr ? host->getString(member, "typeName") : std::string();
        if (registeredReceiver(name) == nullptr)
            continue;
        QvInstrumentEvent event;
        event.type = QvNoteEventType::kInstrumentReset;
        // Entity value 0 never names a live entity here: the reset belongs to no clip, note or track.
        event.clip = QvEntity{0};
        event.note = QvEntity{0};
        event.track = QvEntity{0};
        event.scene = solver;
        event.instrument = member;
        event.instrumentName = name;
        Logging::get(QvLoggingName::kDefault)->info("Emitting kInstrumentReset to {}", event.instrumentName);
        deliverToInstrument(name, event);
    }
}

} // namespace Quorvel::PostProcess
