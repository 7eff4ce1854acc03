#include "render/renderer5d.h"

namespace Quorvel::Renderer5D {

// Nothing renders yet, so no frame leaves deferred work behind.
void flushDeferred() {}
void destroy() {}

} // namespace Quorvel::Renderer5D
