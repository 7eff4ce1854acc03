// What the compute operations of every kind share: the source of an input connection, the host's "enabled" of an
// entity, and raising the one-byte change flags. Raising a flag sets it and publishes its storage's update signal,
// so connected handlers run at once, before the raise returns. Main thread only.
#pragma once

#include "foundation/registry/globals.h"

#include <quorvel/types.h>

#include <string>
#include <utility>
#include <vector>

namespace Quorvel::Common {

// The entity whose property feeds the named property of entity; the null entity for a property the entity lacks or
// one without an incoming connection.
QvEntity getInputConnection(QvEntity entity, const std::string& name);

// The host's boolean "enabled" of the entity, kept in its QvUIEnabledComponent. A change of the kept value raises the
// members-changed flag of every solver and group, so that membership is worked out again. Without a host the kept
// value stands.
bool isEnabledInUi(QvEntity entity);

// The records of one component type for a walk over many entities, with the storage found once. Without a storage at
// the start each lookup asks the registry, so that one made during the walk is seen; get of a missing record throws
// as the registry's does.
template <class Record> class Records {
public:
    const Record& get(QvEntity entity) const {
        if (const Record* record = storage_ != nullptr ? std::as_const(*storage_).try_get(entity) : nullptr)
            return *record;
        return std::as_const(QvRegistry).get<Record>(entity);
    }
    // The record to write through.
    Record& modify(QvEntity entity) const {
        if (Record* record = storage_ != nullptr ? storage_->try_get(entity) : nullptr)
            return *record;
        return QvRegistry.get<Record>(entity);
    }

private:
    Ecs::Storage<Record>* storage_{QvRegistry.findStorage<Record>()};
};

// Sets the flag of one entity to value and publishes the update.
template <class Flag> void raise(QvEntity entity, bool value = true) {
    QvRegistry.patch<Flag>(entity, [value](Flag& flag) { flag.value = value; });
}

// Raises the flag on every entity that has it, visiting the storage from its last entry to its first. The entities
// are listed first: a handler may add or remove flags while the raise runs.
template <class Flag> void raiseAll(bool value = true) {
    auto& storage = QvRegistry.storage<Flag>();
    const std::vector<QvEntity> entities(storage.begin(), storage.end());
    for (const QvEntity entity : entities)
        if (storage.contains(entity))
            raise<Flag>(entity, value);
}

} // namespace Quorvel::Common
