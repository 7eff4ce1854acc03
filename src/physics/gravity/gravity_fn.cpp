#include "physics/gravity/gravity_fn.h"

#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"

#include <algorithm>

namespace {

std::uint64_t gDirty = 0;

// Display settings never change what gravity computes.
bool isDisplayOnly(const std::string& name) {
    return name == "color" || name == "displayType" || name.starts_with("draw");
}

} // namespace

void QvGravityFn::markDirty(QvEntity entity, const std::string& propertyName) {
    if (!Quorvel::Scene::valid(entity) || !Quorvel::Archetypes::isarchetype(entity, kMarker | kGroup))
        return;
    if (isDisplayOnly(propertyName))
        return;
    const QvProperty* property = Quorvel::Properties::findProperty(entity, propertyName);
    if (property == nullptr)
        return;
    const bool affectsResult = std::any_of(property->affects.begin(), property->affects.end(),
                                           [](const std::string& name) { return name != "transformState"; });
    if (affectsResult)
        ++gDirty;
}

std::uint64_t QvGravityFn::dirtyCounter() {
    return gDirty;
}
