// Which world axis is up, as the registry context's QvUpAxisIndex says. Main thread only.
#pragma once

#include <quorvel/export.h>

namespace Quorvel {

// True when the record's third entry is 1 (Y), as in (0, 2, 1). A context without the record counts as Y-up.
QV_EXPORT bool isZAxisUp();

} // namespace Quorvel
