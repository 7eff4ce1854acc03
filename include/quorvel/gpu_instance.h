// The GPU instance a host creates for itself and shares with the renderer: the host makes it with
// QvGpuCreateInstance, hands it to the renderer, and drops its own reference with QvGpuInstanceRelease when it no
// longer needs it. The handle is opaque and reference counted; the instance lives on while the renderer still holds
// it. The instance and everything made from it belong to the one thread that renders with it.
#pragma once

#include <quorvel/export.h>

extern "C" {

typedef struct QvGpuInstanceImpl* QvGpuInstance;

// A message of the Vulkan validation layers, when the instance asked for them.
typedef void (*QvGpuDebugMessageCallback)(const char* message, void* userdata);

typedef struct QvGpuInstanceDescriptor {
    // Loads the Khronos validation layer (with synchronisation checks) when installed; its messages go to the callback.
    int validation;
    QvGpuDebugMessageCallback debugMessage;
    void* debugUserdata;
} QvGpuInstanceDescriptor;

// Null descriptor: no validation. Null when no Vulkan 1.3 instance can be made (no loader or driver).
QV_EXPORT QvGpuInstance QvGpuCreateInstance(const QvGpuInstanceDescriptor* descriptor);
// Drops one reference; null is ignored.
QV_EXPORT void QvGpuInstanceRelease(QvGpuInstance instance);

// The presentation surface of a host window, for windowed rendering.
typedef struct QvGpuSurfaceImpl* QvGpuSurface;

// A surface for an X11 window reached through an xcb connection (an xcb_connection_t*) and the window's id; the
// connection must stay open while the surface lives. Null for a null instance or connection, a zero window, or when
// the instance cannot present to X11 (its loader or driver lacks the xcb surface). The surface keeps the instance
// alive.
QV_EXPORT QvGpuSurface QvGpuInstanceCreateXcbSurface(QvGpuInstance instance, void* connection, unsigned int window);
// Drops one reference; null is ignored.
QV_EXPORT void QvGpuSurfaceRelease(QvGpuSurface surface);
}

extern "C" {

// What a host hands the renderer's initialisation (a pointer to it, or null to render headless with an instance of
// the renderer's own). A surface (made from the same instance) asks for windowed presentation at width x height; a
// null surface asks for offscreen images shared with the host instead of a window.
typedef struct QvGpuHostHandle {
    QvGpuInstance instance;
    QvGpuSurface surface;
    unsigned int width;
    unsigned int height;
    // Non-zero: wait for the vertical blank.
    unsigned int vsync;
} QvGpuHostHandle;
}
