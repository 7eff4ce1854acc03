/*
 * Both calls succeed at once and change nothing, whatever their order.
 */
#include "scene/properties/properties_system.h"

namespace Quorvel::Properties {

QvStatus init() {
    return kSuccess;
}

QvStatus destroy() {
    return kSuccess;
}

} // namespace Quorvel::Properties
