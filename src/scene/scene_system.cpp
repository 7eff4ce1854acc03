#include "scene/scene_system.h"

namespace Quorvel::Scene {

// The default entities need property blocks from templates, which arrive with the property system.
void init() {}
void destroy() {}

} // namespace Quorvel::Scene
