#include "physics/gravity/gravity_fn.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"

#include <algorithm>

namespace {

constexpr const char* kPart = "gravity simulation";

// Display settings never change what gravity computes.
bool isDisplayOnly(const std::string& name) {
    return name == "color" || name == "displayType" || name.starts_with("draw");
}

template <class Event> void onPropertyEvent(Event& event) {
    QvGravityFn::markDirty(event.entity, event.name);
}

} // namespace

QvStatus QvGravityFn::init() {
    auto* events = QvGlobals->ctx().find<Quorvel::Ecs::Dispatcher>();
    if (events == nullptr)
        return kFailure;
    QvGlobals->ctx().emplace<QvGravityRevision>();
    events->sink<QvPropertyChangedEvent>().connect<&onPropertyEvent<QvPropertyChangedEvent>>();
    events->sink<QvPropertyConnectedEvent>().connect<&onPropertyEvent<QvPropertyConnectedEvent>>();
    events->sink<QvPropertyDisconnectedEvent>().connect<&onPropertyEvent<QvPropertyDisconnectedEvent>>();
    return kSuccess;
}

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
    if (!affectsResult)
        return;
    if (auto* revision = QvGlobals->ctx().find<QvGravityRevision>())
        ++revision->dirty;
}

std::uint64_t QvGravityFn::dirtyCounter() {
    const auto* revision = QvGlobals->ctx().find<QvGravityRevision>();
    return revision != nullptr ? revision->dirty : 0;
}

void QvGravityFn::markClean(QvEntity) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::markClean");
}

QvStatus QvGravityFn::getShownPoses(QvEntity, int, std::vector<QvEntity>& entities,
                                    std::vector<Quorvel::Math::Matrix4<double>>& matrices) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::getShownPoses");
    entities.clear();
    matrices.clear();
    return kUninitialised;
}

QvStatus QvGravityFn::show() {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::show");
    return kFailure;
}

QvStatus QvGravityFn::hide(QvEntity) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::hide");
    return kIgnored;
}

bool QvGravityFn::isShownStale(QvEntity) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::isShownStale");
    return false;
}

std::uint64_t QvGravityFn::revision(QvEntity) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::revision");
    return 0;
}

void QvGravityFn::setMasked(const std::vector<QvEntity>&) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::setMasked");
}
