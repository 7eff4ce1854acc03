// The one process-wide instrument registry, a registry-context value: instrument objects by the name instrument
// entities give in their "typeName", ordered byte-wise by name. It does not own the objects; whoever adds one keeps it
// alive until it is removed. A duplicate add and the remove of an unknown name are refused with kFailure and a
// warning, and the process goes on. Lookups are inline, so that the physics substeps, which deliver through the
// receiver interface, look an object up by name each time without calling into the archetypes. Main thread only.
#pragma once

#include <quorvel/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvel {
class QvInstrumentBase;
class QvInstrumentReceiver;
} // namespace Quorvel

class QvInstrumentRegistry {
public:
    // The object registered under the name, or null.
    Quorvel::QvInstrumentBase* get(std::string_view name) const {
        const auto found = entries_.find(name);
        return found != entries_.end() ? found->second.object : nullptr;
    }
    // The same object as the interface the substeps and post-processing deliver through, or null.
    const Quorvel::QvInstrumentReceiver* receiver(std::string_view name) const {
        const auto found = entries_.find(name);
        return found != entries_.end() ? found->second.receiver : nullptr;
    }
    // kSuccess, or kFailure with a warning for a name already registered or a null object.
    QvStatus add(const std::string& name, Quorvel::QvInstrumentBase* object);
    // kSuccess, or kFailure with a warning for a name not registered; the object is not destroyed.
    QvStatus remove(const std::string& name);
    // Every registered object, by ascending name.
    std::vector<Quorvel::QvInstrumentBase*> ls() const;

private:
    struct Entry {
        Quorvel::QvInstrumentBase* object{nullptr};
        const Quorvel::QvInstrumentReceiver* receiver{nullptr};
    };
    std::map<std::string, Entry, std::less<>> entries_;
};
