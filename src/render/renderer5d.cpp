#include "render/renderer5d.h"

#include "render/render_records.h"
#include "render/renderer3d.h"
#include "render/window_fn.h"
#include "foundation/graph/graph_context.h"
#include "foundation/registry/globals.h"
#include "scene/text_forms.h"
#include "ui/manipulator/manipulator_requests.h"
#include "ui/manipulator/manipulator_system.h"
#include "ui/renderer2d.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

namespace Quorvel::Renderer5D {

namespace {

// kSuccess once the layer started.
QvStatus gRenderer2DStatus = kFailure;
QvStatus gRenderer3DStatus = kFailure;
bool gOnDemand = false;
bool gCheckDamage = false;
QvEntity gCurrentWindow = QvNull;
QvEntity gLastWindow = QvNull;

} // namespace

QvStatus init(void* hostHandle) {
    if (gRenderer2DStatus == kSuccess || gRenderer3DStatus == kSuccess)
        return kFailure;
    gRenderer2DStatus = Renderer2D::init(hostHandle);
    if (gRenderer2DStatus != kSuccess) {
        spdlog::warn("Renderer2D::init() failed: {}", fmt::streamed(gRenderer2DStatus));
        return kFailure;
    }
    gRenderer3DStatus = Renderer3D::init(hostHandle);
    if (gRenderer3DStatus != kSuccess) {
        spdlog::warn("Renderer3D::init() failed: {}", fmt::streamed(gRenderer3DStatus));
        return kFailure;
    }
    return kSuccess;
}

QvStatus destroy() {
    if (gRenderer2DStatus == kSuccess)
        Renderer2D::destroy();
    if (gRenderer3DStatus == kSuccess)
        Renderer3D::destroy();
    gRenderer2DStatus = kFailure;
    gRenderer3DStatus = kFailure;
    gCurrentWindow = QvNull;
    return kSuccess;
}

// Nothing renders yet, so no frame leaves deferred work behind.
// Manipulator requests made outside a script wait here for the start of the next frame step, so the change
// lands between frames and never in the middle of a draw.
QvStatus flushDeferred() {
    auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const bool wasActive = manipulator != nullptr && manipulator->active;
    GraphContext::deliverQueued<QvManipulatorActiveEvent>();
    const bool isActive = manipulator != nullptr && manipulator->active;
    if (isActive && !wasActive)
        ManipulatorSystem::onEntered();
    else if (!isActive && wasActive)
        ManipulatorSystem::onExited();
    return kSuccess;
}

QvStatus renderBegin() {
    return kFailure;
}

QvStatus renderEnd() {
    return kFailure;
}

QvStatus beginWindow(QvEntity window) {
    const QvWindowFn fn{window};
    if (!fn.isValid())
        return kFailure;
    gCurrentWindow = window;
    gLastWindow = window;
    if (auto* state = QvGlobals->ctx().find<QvRenderStateComponent>()) {
        const Math::Vector2i size = fn.getSize();
        state->windowWidth = size[0];
        state->windowHeight = size[1];
    }
    return kSuccess;
}

bool endWindow(QvEntity window) {
    const QvEntity previous = gCurrentWindow;
    gCurrentWindow = QvNull;
    return previous != window;
}

QvStatus renderWindow(QvEntity) {
    return kFailure;
}

QvStatus renderTest() {
    return kFailure;
}

void setOnDemand(bool onDemand) {
    gOnDemand = onDemand;
}

void setDamageCheck(bool check) {
    gCheckDamage = check;
}

bool isOnDemand() {
    return gOnDemand;
}

bool isDamageCheck() {
    return gCheckDamage;
}

QvEntity currentWindow() {
    return gCurrentWindow;
}

QvEntity lastWindow() {
    return gLastWindow;
}

} // namespace Quorvel::Renderer5D
