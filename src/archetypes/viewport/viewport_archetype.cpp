#include "archetypes/viewport/viewport_archetype.h"

#include "archetypes/field_reads.h"
#include "foundation/registry/globals.h"
#include "records/draw_list_records.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "records/viewport_fields.h"
#include "scene/archetype_kinds.h"
#include "scene/membership.h"
#include "scene/properties/property.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

namespace Quorvel {

namespace {

// What feeds "cameraState" when it is a camera; the null entity otherwise.
QvEntity connectedCamera(QvEntity viewport) {
    const QvEntity source = Scene::getInputConnection(viewport, "cameraState");
    return Archetypes::isarchetype(source, kCamera) ? source : QvNull;
}

} // namespace

QvEntity QvViewport::create(const std::string& name) const {
    const QvEntity viewport = QvKindArchetype<kViewport>::create(name);
    QvRegistry.emplace<QvSceneComponent>(viewport, QvNull);
    QvRegistry.emplace<QvColorComponent>(viewport);
    QvRegistry.emplace<QvViewportComponent>(viewport);
    QvRegistry.emplace<QvViewportRenderComponent>(viewport);
    QvRegistry.emplace<QvViewportSurfaceCacheComponent>(viewport);
    QvRegistry.emplace<QvRenderItemLists>(viewport);
    QvRegistry.emplace<QvRenderLineLists>(viewport);
    return viewport;
}

void QvViewport::onPropertyConnected(QvPropertyConnectedEvent event) const {
    if (event.name != "cameraState")
        return;
    const QvEntity source = Scene::getInputConnection(event.entity, "cameraState");
    if (!Archetypes::isarchetype(source, kCamera)) {
        spdlog::warn("{}.cameraState connected by unsupported entity: {}", fmt::streamed(event.entity),
                     fmt::streamed(source));
        return;
    }
    if (auto* record = QvRegistry.try_get<QvViewportComponent>(event.entity))
        record->camera = source;
}

void QvViewport::onPropertyDisconnected(QvPropertyDisconnectedEvent event) const {
    if (event.name != "cameraState")
        return;
    // A camera still connected stays; anything else leaves the viewport without one.
    if (auto* record = QvRegistry.try_get<QvViewportComponent>(event.entity))
        record->camera = connectedCamera(event.entity);
}

QvStatus QvViewport::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Read into a copy first: a read may pull other entities, which can add components and move this record.
    QvViewportComponent v = QvRegistry.get<QvViewportComponent>(entity);
    v.camera = connectedCamera(entity);
    FieldReads::readRows<Fields::ViewportRows::kViewport>(*host, entity, v);
    // A constant environment is drawn in the horizon colour alone; the properties keep their own colours.
    if (v.environment == static_cast<std::int32_t>(QvRenderEnvironment::kConstant)) {
        v.backgroundSky = v.backgroundHorizon;
        v.backgroundGround = v.backgroundHorizon;
    }

    auto& record = QvRegistry.get<QvViewportComponent>(entity);
    // The layout node and the rectangle belong to the interface and the window function set, which may have
    // written them while the properties were read.
    v.layoutNode = record.layoutNode;
    v.position = record.position;
    v.size = record.size;
    record = v;
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

QvEntity QvWindow::create(const std::string& name) const {
    const QvEntity window = QvKindArchetype<kWindow>::create(name);
    QvRegistry.emplace<QvWindowComponent>(window);
    return window;
}

} // namespace Quorvel
