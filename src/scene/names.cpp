#include "scene/names.h"

#include "scene/components/name.h"
#include "scene/registry/globals.h"

namespace Quorvel::Scene {

std::string getPath(QvEntity entity) {
    const auto& name = QvRegistry.get<QvNameComponent>(entity);
    return name.path.empty() ? "/" + name.value : name.path;
}

} // namespace Quorvel::Scene
