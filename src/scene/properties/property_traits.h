// What each property type does when a value moves from one property into another: along a connection to another
// entity's property during evaluation, and into the copy that duplicating an entity makes. One row per type, so
// the two roads can differ only where a row says so.
//
// The one such difference is kReference: a connection hands the host's or script's pointer on, since wiring it to
// a consumer is what connecting it means, but a duplicate does not take it, since two entities would then share a
// pointer whose owner knows of one. Main thread only, like the properties.
#pragma once

#include <quorvel/types.h>

#include <string_view>

struct QvProperty;
class QvPropertyBlock;

namespace Quorvel::Properties {

struct PropertyTraits {
    QvPropertyType type;
    // A connection from a property of this type to another entity's property copies the value; for a type without
    // a value the connection only orders the computation.
    bool carriedAlongConnections;
    // Duplicating an entity copies the value of a property of this type into the copy's property of that name.
    bool duplicated;
    // Stores the source's current value in a destination of this type, as the destination's setValue would, when
    // the source is of this type or of a type that holds the same numbers (kScalar, kLinear, kAngular and kTime
    // one double; kInteger and kEntity one 32-bit integer; kScalar3 and kLinear3 three doubles). False, changing
    // nothing, for any other source or a destination of another type. Null for a type without a value.
    bool (*copy)(const QvProperty& source, QvProperty& destination);
    // Reads the named property through the block's getter of this type, which first evaluates the property when
    // its entity is dirty, and throws as that getter throws. The value is not kept: reading is what brings it up
    // to date. Null for a type without a value.
    void (*pull)(const QvPropertyBlock& block, std::string_view name);
};

// The row of the type; the kInvalid row for a value outside the enumeration.
const PropertyTraits& traits(QvPropertyType type);

} // namespace Quorvel::Properties
