#include "render/renderer5d.h"

#include "foundation/graph/graph_context.h"
#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "render/renderer3d.h"
#include "render/window_fn.h"
#include "scene/text_forms.h"
#include "ui/manipulator/manipulator_requests.h"
#include "ui/manipulator/manipulator_system.h"
#include "ui/renderer2d.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <string_view>

namespace Quorvel::Renderer5D {

namespace {

constexpr std::string_view kPart = "render driver";

} // namespace

QvRenderDriverState& state() {
    return QvGlobals->ctx().emplace<QvRenderDriverState>();
}

QvStatus init(void* hostHandle) {
    QvRenderDriverState& driver = state();
    if (driver.renderer2D == kSuccess || driver.renderer3D == kSuccess)
        return kFailure;
    driver.renderer2D = Renderer2D::init(hostHandle);
    if (driver.renderer2D != kSuccess) {
        spdlog::warn("Renderer2D::init() failed: {}", fmt::streamed(driver.renderer2D));
        return kFailure;
    }
    driver.renderer3D = Renderer3D::init(hostHandle);
    if (driver.renderer3D != kSuccess) {
        spdlog::warn("Renderer3D::init() failed: {}", fmt::streamed(driver.renderer3D));
        return kFailure;
    }
    return kSuccess;
}

QvStatus destroy() {
    QvRenderDriverState& driver = state();
    if (driver.renderer2D == kSuccess)
        Renderer2D::destroy();
    if (driver.renderer3D == kSuccess)
        Renderer3D::destroy();
    driver.renderer2D = kFailure;
    driver.renderer3D = kFailure;
    driver.currentWindow = QvNull;
    return kSuccess;
}

// Manipulator requests made outside a script wait here for the start of the next frame step, so the change
// lands between frames and never in the middle of a draw. The deferred work of a rendered frame is not built yet.
QvStatus flushDeferred() {
    StandIns::reached(kPart, "Quorvel::Renderer5D::flushDeferred");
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
    StandIns::reached(kPart, "Quorvel::Renderer5D::renderBegin");
    return kFailure;
}

QvStatus renderEnd() {
    StandIns::reached(kPart, "Quorvel::Renderer5D::renderEnd");
    return kFailure;
}

QvStatus beginWindow(QvEntity window) {
    const QvWindowFn fn{window};
    if (!fn.isValid())
        return kFailure;
    QvRenderDriverState& driver = state();
    driver.currentWindow = window;
    driver.lastWindow = window;
    if (auto* render = QvGlobals->ctx().find<QvRenderStateComponent>()) {
        const Math::Vector2i size = fn.getSize();
        render->windowWidth = size[0];
        render->windowHeight = size[1];
    }
    return kSuccess;
}

bool endWindow(QvEntity window) {
    QvRenderDriverState& driver = state();
    const QvEntity previous = driver.currentWindow;
    driver.currentWindow = QvNull;
    return previous != window;
}

QvStatus renderWindow(QvEntity) {
    StandIns::reached(kPart, "Quorvel::Renderer5D::renderWindow");
    return kFailure;
}

QvStatus renderTest() {
    StandIns::reached(kPart, "Quorvel::Renderer5D::renderTest");
    return kFailure;
}

void setOnDemand(bool onDemand) {
    state().onDemand = onDemand;
}

void setDamageCheck(bool check) {
    state().checkDamage = check;
}

bool isOnDemand() {
    return state().onDemand;
}

bool isDamageCheck() {
    return state().checkDamage;
}

QvEntity currentWindow() {
    return state().currentWindow;
}

QvEntity lastWindow() {
    return state().lastWindow;
}

} // namespace Quorvel::Renderer5D
