#include "foundation/resources/resource_library.h"

QV_DECLARE_RESOURCE_GROUP(data_assets)
QV_DECLARE_RESOURCE_GROUP(data_python)
QV_DECLARE_RESOURCE_GROUP(data_shaders)

namespace Quorvel::Resources {

void registerEmbeddedGroups() {
    registerGroup_data_assets();
    registerGroup_data_python();
    registerGroup_data_shaders();
}

void unregisterEmbeddedGroups() {
    unregisterGroup_data_assets();
    unregisterGroup_data_python();
    unregisterGroup_data_shaders();
}

} // namespace Quorvel::Resources
