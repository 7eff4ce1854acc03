/*
 * Delivers one event to a named instrument, counting a hold in the registry context's
 * QvDestructionHold from just before dispatch until it returns or throws.
 */
#include "physics/instrument_receiver.h"

#include "records/destruction_hold.h"

#include <string>

namespace Quorvel {

namespace {

// Let go however the object's call ends.
class Hold {
public:
    explicit Hold(std::string_view instrument) : hold_(QvGlobals->ctx().find<QvDestructionHold>()) {
        if (hold_ == nullptr)
            return;
        // Deliveries can nest: when A's handler delivers to B, depth goes 1, 2, 1, 0 and the
        // holder text names A throughout.
        if (hold_->depth++ == 0)
            hold_->holder = "the instrument '" + std::string(instrument) + "'";
    }
    ~Hold() {
        if (hold_ != nullptr && --hold_->depth == 0)
            hold_->holder.clear();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    QvDestructionHold* hold_;
};

} // namespace

QvStatus deliverToInstrument(std::string_view name, const QvInstrumentEvent& event) {
    const QvInstrumentReceiver* instrument = registeredReceiver(name);
    if (instrument == nullptr)
        return kIgnored;
    const Hold hold(name);
    return instrument->dispatch(event);
}

} // namespace Quorvel
