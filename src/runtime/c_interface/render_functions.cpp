// Exported entry points of rendering. Each forwards to the subsystem that does the work; none lets an exception
// out: it is logged on the renderer's channel and the entry point gives its failure value.
#include <quorvel/render.h>

#include "foundation/boundary.h"
#include "foundation/frame_requests.h"
#include "render/image_capture.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "render/renderer5d.h"
#include "render/renderer_fn.h"
#include "render/viewport_helpers.h"
#include "render/webgpu/interop.h"
#include "render/window_fn.h"
#include "ui/imgui_impl_quorvel.h"
#include "ui/renderer2d.h"

#include <utility>

namespace {

template <class R, class F> R guarded(const char* entry, R fallback, F&& body) noexcept {
    return Quorvel::Boundary::guarded(QvLoggingName::kRenderer, entry, fallback, std::forward<F>(body));
}

template <class F> void guardedVoid(const char* entry, F&& body) noexcept {
    Quorvel::Boundary::guarded(QvLoggingName::kRenderer, entry, std::forward<F>(body));
}

} // namespace

using namespace Quorvel;

QvStatus QvRenderInit(void* surfaceHandle) {
    return guarded("QvRenderInit", kFailure, [&] { return Renderer5D::init(surfaceHandle); });
}

QvStatus QvRenderDestroy() {
    return guarded("QvRenderDestroy", kFailure, [] { return Renderer5D::destroy(); });
}

QvStatus QvRenderBegin() {
    return guarded("QvRenderBegin", kFailure, [] { return Renderer5D::renderBegin(); });
}

QvStatus QvRenderEnd() {
    return guarded("QvRenderEnd", kFailure, [] { return Renderer5D::renderEnd(); });
}

QvStatus QvRenderBeginWindow(QvEntity window) {
    return guarded("QvRenderBeginWindow", kFailure, [&] { return Renderer5D::beginWindow(window); });
}

bool QvRenderEndWindow(QvEntity window) {
    return guarded("QvRenderEndWindow", true, [&] { return Renderer5D::endWindow(window); });
}

QvStatus QvRenderWindow(QvEntity window) {
    return guarded("QvRenderWindow", kFailure, [&] { return Renderer5D::renderWindow(window); });
}

QvStatus QvRenderFlushDeferred() {
    return guarded("QvRenderFlushDeferred", kFailure, [] { return Renderer5D::flushDeferred(); });
}

QvStatus QvRenderTest() {
    return guarded("QvRenderTest", kFailure, [] { return Renderer5D::renderTest(); });
}

void QvRenderSetOnDemand(bool onDemand) {
    Renderer5D::setOnDemand(onDemand);
}

void QvRenderSetDamageCheck(bool check) {
    guardedVoid("QvRenderSetDamageCheck", [&] { Renderer5D::setDamageCheck(check); });
}

QvEntity QvRenderCurrentWindow() {
    return Renderer5D::currentWindow();
}

QvEntity QvRenderLastWindow() {
    return Renderer5D::lastWindow();
}

QvEntity QvRenderGetViewport(int index) {
    return guarded("QvRenderGetViewport", QvNull, [&] {
        const QvEntity window = Renderer5D::currentWindow();
        if (window == QvNull)
            return QvNull;
        return QvWindowFn{window}.getViewport(index);
    });
}

QvStatus QvRenderBegin2D() {
    return guarded("QvRenderBegin2D", kFailure, [] { return Renderer2D::beginDrawable(); });
}

QvStatus QvRender2D() {
    return guarded("QvRender2D", kFailure, [] { return Renderer2D::renderFrame(); });
}

QvStatus QvRenderEnd2D() {
    return guarded("QvRenderEnd2D", kFailure, [] { return Renderer2D::endDrawable(); });
}

void QvRenderSkipIdleTime() {
    ImGui_ImplQuorvel_SkipIdleTime();
}

// Written and read only by these two, for the host's own bookkeeping.
void QvRenderSetIdle(bool idle) {
    Renderer5D::state().hostIdle = idle;
}

bool QvRenderIsIdle() {
    return Renderer5D::state().hostIdle;
}

std::uint64_t QvRenderGetSceneRenderCount() {
    return guarded("QvRenderGetSceneRenderCount", std::uint64_t{0},
                   [] { return Renderer3D::Backend::sceneRenderCount(); });
}

bool QvRenderIsGuestRenderer() {
    return guarded("QvRenderIsGuestRenderer", false, [] { return Renderer3D::isGuestRenderer(); });
}

void QvRenderSetGuestRenderer(bool guest) {
    guardedVoid("QvRenderSetGuestRenderer", [&] { Renderer3D::Backend::setGuestRenderer(guest); });
}

Math::Vector2i QvRenderGetRenderTargetSize() {
    return guarded("QvRenderGetRenderTargetSize", Math::Vector2i{0, 0}, [] {
        return Math::Vector2i{Renderer3D::Backend::getRenderTargetWidth(),
                              Renderer3D::Backend::getRenderTargetHeight()};
    });
}

void QvRenderSetPresentationMode(QvPresentationMode mode) {
    guardedVoid("QvRenderSetPresentationMode", [&] { Renderer3D::Backend::setPresentationMode(mode); });
}

// The frame requests collect on any thread at any time, the core running or not.
void QvRenderRequestFrame(const std::string& reason) {
    Boundary::contained(QvLoggingName::kRenderer, "QvRenderRequestFrame", [&] { FrameRequests::request(reason); });
}

void QvRenderRequestFrameIn(double seconds, const std::string& reason) {
    Boundary::contained(QvLoggingName::kRenderer, "QvRenderRequestFrameIn",
                        [&] { FrameRequests::requestIn(seconds, reason); });
}

QvFrameRequestSummary QvRenderTakeFrameRequests() {
    return Boundary::contained(QvLoggingName::kRenderer, "QvRenderTakeFrameRequests", QvFrameRequestSummary{},
                               [] { return FrameRequests::take(); });
}

Math::Vector2d QvRenderWorldToViewport(const Math::Vector4d& point, QvEntity viewport) {
    return guarded("QvRenderWorldToViewport", Math::Vector2d{0.0, 0.0},
                   [&] { return Render::worldToViewport(point, viewport); });
}

Math::Vector2d QvRenderWorldToViewport(const Math::Vector3d& point, QvEntity viewport) {
    return guarded("QvRenderWorldToViewport", Math::Vector2d{0.0, 0.0},
                   [&] { return Render::worldToViewport(point, viewport); });
}

Math::Vector3d QvRenderGetViewAxis(const Math::Matrix4d& matrix, QvEntity viewport) {
    return guarded("QvRenderGetViewAxis", Math::Vector3d{}, [&] { return Render::getViewAxis(matrix, viewport); });
}

double QvRenderGetDrawScale(QvEntity entity) {
    return guarded("QvRenderGetDrawScale", 1.0, [&] { return Render::getDrawScale(entity); });
}

QvSceneSurface QvRenderGetSceneSurface(QvSceneSurfaceType type) {
    return guarded("QvRenderGetSceneSurface", QvSceneSurface{}, [&] { return Renderer3D::getSceneSurface(type); });
}

QvSceneSurface QvRenderCopySceneSurface(const QvSceneSurface& surface) {
    return guarded("QvRenderCopySceneSurface", QvSceneSurface{}, [&] { return Renderer3D::copySceneSurface(surface); });
}

QvSceneSurface QvRenderGetViewportSceneSurface(QvEntity viewport, QvSceneSurfaceType type) {
    return guarded("QvRenderGetViewportSceneSurface", QvSceneSurface{},
                   [&] { return QvRendererFn{viewport}.getSurface(type); });
}

QvImageCapture QvRenderCaptureFromSurface(const QvSceneSurface& surface) {
    return guarded("QvRenderCaptureFromSurface", QvImageCapture{},
                   [&] { return Renderer3D::ImageCapture::captureFromSurface(surface); });
}

QvImageCapture QvRenderCaptureSwapMirror() {
    return guarded("QvRenderCaptureSwapMirror", QvImageCapture{},
                   [] { return Renderer3D::ImageCapture::captureSwapMirror(); });
}

QvImageCapture QvRenderCaptureViewport(QvEntity viewport, QvSceneSurfaceType type, int width, int height) {
    return guarded("QvRenderCaptureViewport", QvImageCapture{},
                   [&] { return Renderer3D::ImageCapture::captureViewport(viewport, type, width, height); });
}

std::vector<std::uint8_t> QvRenderEncodeToPng(const QvImageCapture& capture) {
    return QvRenderEncodeToPng(capture, 0);
}

std::vector<std::uint8_t> QvRenderEncodeToPng(const QvImageCapture& capture, int maxWidth) {
    return Boundary::contained(QvLoggingName::kRenderer, "QvRenderEncodeToPng", std::vector<std::uint8_t>{},
                               [&] { return Renderer3D::ImageCapture::encodeToPng(capture, maxWidth); });
}

QvStatus QvRenderViewportToImage(const std::string& path) {
    return guarded("QvRenderViewportToImage", kFailure, [&] {
        if (!Boundary::pathWithoutNul(QvLoggingName::kRenderer, "QvRenderViewportToImage", path))
            return kFailure;
        return Renderer3D::renderToImage(path);
    });
}

QvStatus QvRenderViewportToBase64(std::string& out, int width) {
    return guarded("QvRenderViewportToBase64", kFailure, [&] { return Renderer3D::renderToBase64(out, width); });
}

bool QvRenderInteropAvailable(QvInteropResource resource) {
    return guarded("QvRenderInteropAvailable", false, [&] {
        switch (resource) {
        case QvInteropResource::kColour:
            return Renderer3D::WebGPU::interopColourAvailable();
        case QvInteropResource::kOverlay:
            return Renderer3D::WebGPU::interopOverlayAvailable();
        case QvInteropResource::kDepth:
            return Renderer3D::WebGPU::interopDepthAvailable();
        }
        return false;
    });
}

int QvRenderInteropDupHandle(QvInteropResource resource) {
    return guarded("QvRenderInteropDupHandle", -1, [&] {
        switch (resource) {
        case QvInteropResource::kColour:
            return Renderer3D::WebGPU::interopColourDupFd();
        case QvInteropResource::kOverlay:
            return Renderer3D::WebGPU::interopOverlayDupFd();
        case QvInteropResource::kDepth:
            return Renderer3D::WebGPU::interopDepthDupFd();
        }
        return -1;
    });
}

std::uint64_t QvRenderInteropAllocationSize(QvInteropResource resource) {
    return guarded("QvRenderInteropAllocationSize", std::uint64_t{0}, [&] {
        switch (resource) {
        case QvInteropResource::kColour:
            return Renderer3D::WebGPU::interopColourAllocationSize();
        case QvInteropResource::kOverlay:
            return Renderer3D::WebGPU::interopOverlayAllocationSize();
        case QvInteropResource::kDepth:
            return Renderer3D::WebGPU::interopDepthAllocationSize();
        }
        return std::uint64_t{0};
    });
}

void QvRenderInteropSize(QvInteropResource resource, int* width, int* height) {
    guardedVoid("QvRenderInteropSize", [&] {
        switch (resource) {
        case QvInteropResource::kColour:
            return Renderer3D::WebGPU::interopColourSize(width, height);
        case QvInteropResource::kOverlay:
            return Renderer3D::WebGPU::interopOverlaySize(width, height);
        case QvInteropResource::kDepth:
            return Renderer3D::WebGPU::interopDepthSize(width, height);
        }
        if (width != nullptr)
            *width = 0;
        if (height != nullptr)
            *height = 0;
    });
}

void QvRenderEnsureInterop(QvInteropResource resource, int width, int height) {
    guardedVoid("QvRenderEnsureInterop", [&] {
        if (resource == QvInteropResource::kDepth)
            Renderer3D::WebGPU::ensureInteropDepthGuest(width, height);
    });
}

int QvRenderInteropColourFormat() {
    return guarded("QvRenderInteropColourFormat", -1, [] { return Renderer3D::WebGPU::interopColourFormat(); });
}

QvStatus QvRenderImportColourTarget(std::uint64_t handle, int width, int height) {
    return guarded("QvRenderImportColourTarget", kFailure, [&] {
        return Renderer3D::WebGPU::importInteropColour(handle, width, height) ? kSuccess : kFailure;
    });
}

QvStatus QvRenderImportDepthTarget(std::uint64_t handle, int width, int height) {
    return guarded("QvRenderImportDepthTarget", kFailure,
                   [&] { return Renderer3D::WebGPU::importInteropDepth(handle, width, height) ? kSuccess : kFailure; });
}

QvStatus QvRenderImportOverlayTarget(std::uint64_t handle, int width, int height) {
    return guarded("QvRenderImportOverlayTarget", kFailure, [&] {
        return Renderer3D::WebGPU::importInteropOverlay(handle, width, height) ? kSuccess : kFailure;
    });
}

bool QvRenderInteropSyncAvailable() {
    return guarded("QvRenderInteropSyncAvailable", false, [] { return Renderer3D::WebGPU::interopSyncAvailable(); });
}

int QvRenderInteropSyncDupHandle() {
    return guarded("QvRenderInteropSyncDupHandle", -1, [] { return Renderer3D::WebGPU::interopSyncSemaphoreDupFd(); });
}

bool QvRenderInteropSyncPending() {
    return guarded("QvRenderInteropSyncPending", false, [] { return Renderer3D::WebGPU::interopSyncPending(); });
}

void QvRenderInteropSyncConsumed() {
    guardedVoid("QvRenderInteropSyncConsumed", [] { Renderer3D::WebGPU::interopSyncConsumed(); });
}

bool QvRenderInteropFenceAvailable() {
    return Renderer3D::WebGPU::interopFenceAvailable();
}

std::int64_t QvRenderInteropFenceDupHandle() {
    return Renderer3D::WebGPU::interopFenceDupHandle();
}

std::uint64_t QvRenderInteropFenceValue() {
    return Renderer3D::WebGPU::interopFenceValue();
}
