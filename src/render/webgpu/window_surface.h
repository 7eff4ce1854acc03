// The host window's surface: its configuration (format, present mode, size) and the acquisition of each frame's
// surface texture with the settling of a resize (the present is the frame's, frame.h).
//
// While a window keeps changing size the surface is configured with a present mode that does not wait for the
// vertical blank; 250 ms after the last change it is configured once more with the mode the vsync setting asks for,
// and a frame is requested for that moment ("resize settling"). A frame whose surface texture cannot be had is
// skipped and another requested ("swap retry"); an outdated or lost surface is configured again first. Rendering
// thread only; everything here does nothing without a surface.
#pragma once

namespace Quorvel::Renderer3D::WebGPU {

// Chooses the format (BGRA8Unorm when offered), the present mode and configures the surface at the record's size;
// a swap texture still held is dropped first, with an error logged.
void configureSurface();
// The format the surface will be configured with, chosen as configureSurface does, without configuring it.
void chooseSurfaceFormat();
// Settles the size from the window's render state, then acquires the surface texture and opens the swap pass on it
// (cleared), or requests a retry.
void openHostFrameForSwap();
// Drops the frame held (pass, encoder, view, texture) without submitting anything.
void dropSwapFrame();

} // namespace Quorvel::Renderer3D::WebGPU
