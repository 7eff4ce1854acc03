// Instrument events: the events each instrument member gathered for this evaluation, delivered to its instrument
// object as copies that carry the solver, substep 0 and the solver's frame time; and the reset every instrument
// object gets when the solver starts over.
#include "archetypes/solver/solver_post_steps.h"

#include "archetypes/components/instrument_events.h"
#include "archetypes/components/solver.h"
#include "archetypes/instrument_base.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/host/host.h"
#include "scene/membership.h"

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace Quorvel::PostProcess {

namespace {

void deliver(const QvInstrumentReceiver& instrument, const std::vector<QvInstrumentEvent>& events, QvEntity solver,
             double dt) {
    for (const QvInstrumentEvent& gathered : events) {
        QvInstrumentEvent event = gathered;
        event.scene = solver;
        event.substep = 0;
        event.dt = dt;
        instrument.dispatch(event);
    }
}

} // namespace

void Instruments(QvEntity solver, bool advancing) {
    const double dt = QvRegistry.get<QvTimeComponent>(solver).deltaTime;
    for (const QvEntity member : Scene::findMembers(solver, kInstrument, true)) {
        // A dispatch may reach back into the registry; the lists are copied so that nothing held moves under it.
        const auto* gathered = QvRegistry.try_get<QvInstrumentEvents>(member);
        if (gathered == nullptr || gathered->instrument == nullptr)
            continue;
        const QvInstrumentReceiver& instrument = *gathered->instrument;
        const std::vector<QvInstrumentEvent> notes = gathered->noteEvents;
        std::vector<QvInstrumentEvent> values;
        if (!advancing)
            values = gathered->valueChanges;
        deliver(instrument, notes, solver, dt);
        deliver(instrument, values, solver, dt);
    }
}

void InstrumentsReset(QvEntity solver) {
    for (const QvEntity member : Scene::findMembers(solver, kInstrument, true)) {
        const auto* gathered = QvRegistry.try_get<QvInstrumentEvents>(member);
        if (gathered == nullptr || gathered->instrument == nullptr)
            continue;
        const QvInstrumentReceiver& instrument = *gathered->instrument;
        QvInstrumentEvent event;
        event.type = QvNoteEventType::kInstrumentReset;
        // Entity value 0 never names a live entity here: the reset belongs to no clip, note or track.
        event.clip = QvEntity{0};
        event.note = QvEntity{0};
        event.track = QvEntity{0};
        event.scene = solver;
        event.instrument = member;
        Host::Interface* host = Host::getInterface();
        event.instrumentName = host != nullptr ? host->getString(member, "typeName") : std::string();
        Logging::get(QvLoggingName::kDefault)->info("Emitting kInstrumentReset to {}", event.instrumentName);
        instrument.dispatch(event);
    }
}

} // namespace Quorvel::PostProcess
