// Start and stop of the scene: the default entities and the scene-wide tables.
#pragma once

namespace Quorvel::Scene {

void init();
void destroy();

} // namespace Quorvel::Scene
