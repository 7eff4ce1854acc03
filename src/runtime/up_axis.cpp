/*
 * True only for a recorded z of 1; a missing record gives false.
 */
#include "runtime/up_axis.h"

#include "runtime/context_records.h"
#include "scene/registry/globals.h"

namespace Quorvel {

bool isZAxisUp() {
    const auto* axes = QvRegistry.ctx().find<QvUpAxisIndex>();
    return axes && axes->z == 1;
}

} // namespace Quorvel
