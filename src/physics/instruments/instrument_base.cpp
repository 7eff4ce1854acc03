/*
 * Routes each event by its type to one virtual handler and supplies the do-nothing defaults, so
 * that a subclass overrides just the handlers it needs.
 */
#include "physics/instruments/instrument_base.h"

#include "scene/entity_state.h"

namespace Quorvel {

QvStatus QvInstrumentBase::dispatch(QvInstrumentEvent event) const {
    switch (event.type) {
    case QvNoteEventType::kNoteOff:
        return noteOff(event);
    case QvNoteEventType::kNoteOn:
        // The mark is set whatever noteSetup answers, so that setup runs once per note.
        if (!Scene::isInitialised(event.note)) {
            noteSetup(event);
            // Marked after noteSetup returns: during setup the note still reads as uninitialised,
            // and if setup throws, the next note-on runs it again.
            Scene::setInitialised(event.note);
        }
        return noteOn(event);
    case QvNoteEventType::kValueChange:
        return valueChange(event);
    case QvNoteEventType::kInstrumentReset:
        return reset(event);
    }
    // A value no case matches ends here; without a default label, a compiler can still warn of an
    // unhandled enumerator.
    return kIgnored;
}

QvStatus QvInstrumentBase::noteSetup(QvInstrumentEvent) const {
    return kIgnored;
}
QvStatus QvInstrumentBase::noteTeardown(QvInstrumentEvent) const {
    return kIgnored;
}
QvStatus QvInstrumentBase::noteOn(QvInstrumentEvent) const {
    return kIgnored;
}
QvStatus QvInstrumentBase::noteOff(QvInstrumentEvent) const {
    return kIgnored;
}
QvStatus QvInstrumentBase::valueChange(QvInstrumentEvent) const {
    return kIgnored;
}
QvStatus QvInstrumentBase::reset(QvInstrumentEvent) const {
    return kIgnored;
}
QvStatus QvInstrumentBase::draw(Yoga::Node*) const {
    return kIgnored;
}

} // namespace Quorvel
