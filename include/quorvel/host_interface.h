// The host interface: everything the core asks of its host application goes through one object of this class.
// A host derives from it and overrides what it owns; every operation has a default body that acts on the core
// itself, does nothing, or returns an empty value. The operations are still being filled in; their slot order
// will follow the host table, so hosts must be rebuilt against each release for now.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

namespace Quorvel::Host {

class QV_EXPORT Interface {
public:
    virtual ~Interface();

    virtual std::string getName() const;
    // Called by frame requests made on other threads: must be safe to call from any thread.
    virtual void wake();
    virtual QvStatus flush();
};

class QV_EXPORT DefaultHostInterface final : public Interface {
public:
    ~DefaultHostInterface() override;
};

} // namespace Quorvel::Host
