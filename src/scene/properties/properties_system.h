// Start and stop of the property system. Property blocks are built per entity from the templates and the free
// functions over them keep no state, so both only answer kSuccess.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::Properties {

QvStatus init();
QvStatus destroy();

} // namespace Quorvel::Properties
