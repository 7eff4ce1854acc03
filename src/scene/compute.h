// The one place where a property is computed: pull evaluation and the interface hand the work to the archetype
// object of the entity's kind, and every computation is announced. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

struct QvProperty;

// Delivered at once after every computation, with its result. The property is not owned.
struct QvComputeEvent {
    QvEntity entity{QvNull};
    QvProperty* property{nullptr};
    QvStatus status{kSuccess};
};

namespace Quorvel::Scene {

// What the kind's archetype object answers, kIgnored from one that computes nothing, kFailure for an entity
// without a registered kind; QvComputeEvent follows in each of these cases. A null property is refused with
// kFailure before anything is asked or announced.
QV_EXPORT QvStatus compute(QvEntity entity, QvProperty* property);
// The named property of the entity's block; kFailure, silently and without an event, when there is no such
// property or no block.
QV_EXPORT QvStatus compute(QvEntity entity, const std::string& name);

} // namespace Quorvel::Scene
