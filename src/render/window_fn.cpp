/*
 * Reads and changes one window entity through the global registry, looking its data up again on
 * every call. The getters and setters fetch the window record with get, which needs the record to
 * be present, so isValid comes first. The viewport calls build on each other: visibleViewports
 * filters what viewports lists, and getViewport extends that list by creating and connecting
 * entities until the index exists.
 */
#include "render/window_fn.h"

#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "ui/input/window_events.h"
#include "ui/layout/yoga_node.h"

#include <string>

namespace Quorvel {

namespace {

QvDefault defaultCameraOf(int index) {
    switch (index) {
    case 1:
        return QvDefault::kTopCamera;
    case 2:
        return QvDefault::kLeftCamera;
    case 3:
        return QvDefault::kFrontCamera;
    default:
        return QvDefault::kPerspectiveCamera;
    }
}

} // namespace

bool QvWindowFn::isValid() const {
    // A removed (soft-deleted) entity is drawn and mapped no more.
    return Scene::valid(_window) && QvGlobals->all_of<QvWindowComponent>(_window);
}

std::vector<QvEntity> QvWindowFn::viewports() const {
    if (!isValid())
        return {};
    return Scene::findMembers(_window, kViewport, false);
}

std::vector<QvEntity> QvWindowFn::visibleViewports() const {
    std::vector<QvEntity> visible;
    for (const QvEntity viewport : viewports()) {
        const auto* record = QvGlobals->try_get<QvViewportComponent>(viewport);
        // A viewport without a record is handled like one without a layout node, and so counts as
        // visible.
        const Yoga::Node* node = record != nullptr ? record->layoutNode : nullptr;
        if (node == nullptr || node->isVisible())
            visible.push_back(viewport);
    }
    return visible;
}

QvEntity QvWindowFn::getViewport(int index) const {
    if (index < 0 || index >= kMaxViewports || !isValid())
        return QvNull;
    std::vector<QvEntity> members = viewports();
    // Each round makes one viewport and reads the list again, since the new one becomes a member
    // through its connection. With two members and index 3, the rounds add _viewport3 and
    // _viewport4, and the list then holds four.
    while (members.size() <= static_cast<std::size_t>(index)) {
        const std::string name = Scene::getName(_window) + "_viewport" + std::to_string(members.size() + 1);
        const QvEntity viewport = Scene::create(kViewport, name, QvNull);
        // Creation of a registered kind does not fail; were it to, nothing more can be made here.
        if (viewport == QvNull || Scene::connect(viewport, "startState", _window, "inputStart") != kSuccess)
            return QvNull;
        Scene::setPermanent(viewport);
        members = viewports();
    }
    const QvEntity viewport = members[static_cast<std::size_t>(index)];
    // Runs for old viewports as well as new ones: an existing camera connection is left alone,
    // while a viewport that has lost its camera gets the default one at the next call. Viewports
    // made on the way to a higher index are given no camera here until they are asked for
    // themselves.
    if (Scene::getInputConnection(viewport, "cameraState") == QvNull)
        Scene::connect(Scene::getDefault(defaultCameraOf(index)), "startState", viewport, "cameraState");
    return viewport;
}

QvEntity QvWindowFn::getFocusedViewport() const {
    return isValid() ? QvGlobals->get<QvWindowComponent>(_window).focusedViewport : QvNull;
}

Math::Vector2i QvWindowFn::getSize() const {
    return isValid() ? QvGlobals->get<QvWindowComponent>(_window).size : Math::Vector2i{0, 0};
}

void QvWindowFn::setSize(const Math::Vector2i& size) const {
    if (isValid())
        QvGlobals->get<QvWindowComponent>(_window).size = size;
}

Math::Vector2i QvWindowFn::getPosition() const {
    return isValid() ? QvGlobals->get<QvWindowComponent>(_window).position : Math::Vector2i{0, 0};
}

void QvWindowFn::setPosition(const Math::Vector2i& position) const {
    if (isValid())
        QvGlobals->get<QvWindowComponent>(_window).position = position;
}

bool QvWindowFn::ownsUi() const {
    return isValid() && QvGlobals->get<QvWindowComponent>(_window).ownsUi;
}

void QvWindowFn::setOwnsUi(bool owns) const {
    if (isValid())
        QvGlobals->get<QvWindowComponent>(_window).ownsUi = owns;
}

void QvWindowFn::setFocus() const {
    QvWindowEvent event;
    event.type = "FOCUS";
    // Built, then moved in: GCC 12 at -O3 takes the copy of a two-letter literal for a read past its end.
    event.value = std::string{"IN"};
    event.device = "WINDOW";
    event.windowEntity = _window;
    KeyboardInput::emitWindowEvent(event);
}

} // namespace Quorvel
