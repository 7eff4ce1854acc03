// Scene names and paths of entities.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>

namespace Quorvel::Scene {

// The stored path when there is one, otherwise "/" followed by the name. The entity must carry a name component.
QV_EXPORT std::string getPath(QvEntity entity);

} // namespace Quorvel::Scene
