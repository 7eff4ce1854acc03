// The exported entry points of rendering: the renderer's life and frames, redraw scheduling, mapping between the
// scene and a viewport, scene surfaces and image captures, and the images and semaphore shared with a host's own
// GPU work.
//
// Rendering is never part of the frame step: a host renders each of its windows itself, between QvRenderBegin and
// QvRenderEnd or with QvRenderWindow. Every entry point belongs to the thread that called QvInit, except the three
// frame-request functions, which any thread may call (a request from another thread wakes the host through its
// host interface's wake()). No exception leaves these functions: a failure is logged and gives the failure value
// named below (kFailure, the null entity, an empty surface, an invalid capture, no bytes, false, -1 or 0).
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Starts the 2D layer, the 3D layer and the GPU backend on the host's surface handle; a null handle gives a device
// without a presentation surface. kFailure when a layer does not start (the reason is logged), and without a
// message while it is started already; after QvRenderDestroy it starts again.
QV_EXPORT QvStatus QvRenderInit(void* surfaceHandle);
QV_EXPORT QvStatus QvRenderDestroy();
// A rendered frame: pre-render event, the context-state bit kRendering, the 3D and 2D frames begun. kFailure, with
// the bit cleared again, when a layer cannot begin its frame. The end schedules the post-render event for the next
// QvRenderFlushDeferred; a GUI frame begun here is drawn by QvRender2D in between.
QV_EXPORT QvStatus QvRenderBegin();
QV_EXPORT QvStatus QvRenderEnd();
// Makes the window the current one and publishes its size; kFailure for a handle that names no live window.
QV_EXPORT QvStatus QvRenderBeginWindow(QvEntity window);
// Clears the current window; true when the given window was not the current one.
QV_EXPORT bool QvRenderEndWindow(QvEntity window);
// Renders one window: the script hooks "update()" and "draw()", its visible viewports, the GUI and presentation.
// kFailure for a handle that names no live window, a window without a visible viewport, and a frame skipped (a
// viewport without a camera or size, a failed submission or render: no GUI frame is drawn, logged once at debug
// level until a window completes). Under on-demand rendering an unchanged single viewport is not rendered again.
QV_EXPORT QvStatus QvRenderWindow(QvEntity window);
// The renderer's deferred work, the same step that starts every frame step: queued manipulator requests, then one
// post-render event when a frame ended since the last call.
QV_EXPORT QvStatus QvRenderFlushDeferred();
// The render self-test: places the entity "qvTestItem" on its first call in the process, then draws the viewport
// prepared last again and, inside a GUI frame, the test window; kSuccess.
QV_EXPORT QvStatus QvRenderTest();
// Render only when the scene changed.
QV_EXPORT void QvRenderSetOnDemand(bool onDemand);
// Under on-demand rendering, renders unchanged viewports anyway and warns when their image changed; switching it
// either way forgets the stored images.
QV_EXPORT void QvRenderSetDamageCheck(bool check);
// The window being rendered; the null entity outside a window's drawing.
QV_EXPORT QvEntity QvRenderCurrentWindow();
QV_EXPORT QvEntity QvRenderLastWindow();
// The viewport at the index in the current window, made (with those before it) when the window has fewer; the null
// entity for a negative index and when no window is being rendered.
QV_EXPORT QvEntity QvRenderGetViewport(int index);
// A GUI frame: kFailure when no GUI context exists. QvRenderEnd2D does nothing and reports kSuccess.
QV_EXPORT QvStatus QvRenderBegin2D();
QV_EXPORT QvStatus QvRender2D();
QV_EXPORT QvStatus QvRenderEnd2D();
// The application was idle: the next GUI frame of each GUI context gets at most one target frame of time step.
QV_EXPORT void QvRenderSkipIdleTime();
// A flag of the host's own, false at load; nothing else in the core reads or writes it.
QV_EXPORT void QvRenderSetIdle(bool idle);
QV_EXPORT bool QvRenderIsIdle();
// Viewport frames rendered so far.
QV_EXPORT std::uint64_t QvRenderGetSceneRenderCount();
// Whether the renderer draws inside the host's own frame.
QV_EXPORT bool QvRenderIsGuestRenderer();
QV_EXPORT void QvRenderSetGuestRenderer(bool guest);
// Width then height in pixels of the render target of the viewport prepared last; 1 x 1 before any.
QV_EXPORT Quorvel::Math::Vector2i QvRenderGetRenderTargetSize();
QV_EXPORT void QvRenderSetPresentationMode(QvPresentationMode mode);

// Any thread.
QV_EXPORT void QvRenderRequestFrame(const std::string& reason);
// A delay that is not above 0 (NaN included) requests a frame now; delays are capped at one day.
QV_EXPORT void QvRenderRequestFrameIn(double seconds, const std::string& reason);
QV_EXPORT QvFrameRequestSummary QvRenderTakeFrameRequests();

// The pixel position of a world point in the viewport (y grows downwards); w is ignored. (0, 0) for a handle that
// names no viewport with a camera, (-1, -1) for a point behind the camera.
QV_EXPORT Quorvel::Math::Vector2d QvRenderWorldToViewport(const Quorvel::Math::Vector4d& point, QvEntity viewport);
QV_EXPORT Quorvel::Math::Vector2d QvRenderWorldToViewport(const Quorvel::Math::Vector3d& point, QvEntity viewport);
// How far each axis of the matrix points along the viewport camera's z axis; (0, 0, 0) without a live camera.
QV_EXPORT Quorvel::Math::Vector3d QvRenderGetViewAxis(const Quorvel::Math::Matrix4d& matrix, QvEntity viewport);
// The option "scale" times the entity's own drawable scale, when it has one.
QV_EXPORT double QvRenderGetDrawScale(QvEntity entity);

// The empty surface when there is none (a copy passed to QvRenderCopySceneSurface comes back as it is).
QV_EXPORT QvSceneSurface QvRenderGetSceneSurface(QvSceneSurfaceType type);
QV_EXPORT QvSceneSurface QvRenderCopySceneSurface(const QvSceneSurface& surface);
QV_EXPORT QvSceneSurface QvRenderGetViewportSceneSurface(QvEntity viewport, QvSceneSurfaceType type);
// Captures give the invalid capture on failure, and without a GPU backend or a rendered frame.
QV_EXPORT QvImageCapture QvRenderCaptureFromSurface(const QvSceneSurface& surface);
QV_EXPORT QvImageCapture QvRenderCaptureSwapMirror();
QV_EXPORT QvImageCapture QvRenderCaptureViewport(QvEntity viewport, QvSceneSurfaceType type, int width, int height);
// PNG file bytes of a valid capture with 1 to 4 channels, BGRA pixels turned to RGBA; no bytes for an invalid
// capture. With a maximum width of at least 1 and below the capture's width the image is first scaled down to it.
QV_EXPORT std::vector<std::uint8_t> QvRenderEncodeToPng(const QvImageCapture& capture);
QV_EXPORT std::vector<std::uint8_t> QvRenderEncodeToPng(const QvImageCapture& capture, int maxWidth);
// The last rendered frame as a 24-bit BMP file at the path; kFailure, writing nothing, for a path that holds a NUL
// byte, and while no frame was presented (QvRenderViewportToBase64 too).
QV_EXPORT QvStatus QvRenderViewportToImage(const std::string& path);
// The last rendered frame as Base64 text of a PNG in `out`, resized to the width when it is above 0; `out` is left
// as it was on failure.
QV_EXPORT QvStatus QvRenderViewportToBase64(std::string& out, int width);

// The images shared with the host when the renderer draws without a window: colour and overlay exist from the
// first rendered frame at the scene's size, depth from its request on; a size change replaces them with new
// descriptors. Each descriptor handed out is a duplicate the caller owns and closes. For a resource value other than
// colour, overlay and depth, or an image that does not exist: false, -1, 0, and 0 written to each size pointer that
// is not null. Handing out the overlay's descriptor marks it as taken by the host.
QV_EXPORT bool QvRenderInteropAvailable(QvInteropResource resource);
QV_EXPORT int QvRenderInteropDupHandle(QvInteropResource resource);
QV_EXPORT std::uint64_t QvRenderInteropAllocationSize(QvInteropResource resource);
QV_EXPORT void QvRenderInteropSize(QvInteropResource resource, int* width, int* height);
// For depth only: creates, or keeps when the size matches, the guest depth image; colour and overlay do nothing.
QV_EXPORT void QvRenderEnsureInterop(QvInteropResource resource, int width, int height);
// 0 RGBA8, 1 BGRA8, 2 RGBA8 sRGB, 3 BGRA8 sRGB, -1 any other or none.
QV_EXPORT int QvRenderInteropColourFormat();
// A host's own image cannot be imported on this platform: kFailure, and the shared images stay as they were.
QV_EXPORT QvStatus QvRenderImportColourTarget(std::uint64_t handle, int width, int height);
QV_EXPORT QvStatus QvRenderImportDepthTarget(std::uint64_t handle, int width, int height);
QV_EXPORT QvStatus QvRenderImportOverlayTarget(std::uint64_t handle, int width, int height);
// The semaphore a frame signals for the host, where the device can export one.
QV_EXPORT bool QvRenderInteropSyncAvailable();
QV_EXPORT int QvRenderInteropSyncDupHandle();
// A signalled frame waits for the host; QvRenderInteropSyncConsumed acknowledges it.
QV_EXPORT bool QvRenderInteropSyncPending();
QV_EXPORT void QvRenderInteropSyncConsumed();
// No fence is shared on this platform: false, -1 and 0.
QV_EXPORT bool QvRenderInteropFenceAvailable();
QV_EXPORT std::int64_t QvRenderInteropFenceDupHandle();
QV_EXPORT std::uint64_t QvRenderInteropFenceValue();
