/*
 * Looks the axis record up on each call, so a changed record shows at once.
 */
#include "foundation/up_axis.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"

namespace Quorvel {

bool isZAxisUp() {
    const auto* axes = QvRegistry.ctx().find<QvUpAxisIndex>();
    return axes && axes->z == 1;
}

} // namespace Quorvel
