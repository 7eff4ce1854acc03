// The GUI drawn on the GPU: our own renderer of the immediate-mode GUI's draw data over the GPU layer (one pipeline,
// vertex and index rings per frame, a scissor per command, a bind group per texture identifier), the GPU steps of
// the 2D layer's GUI frame (begin, the main draw, extra draw lists, present, shut-down), the icon sheets installed
// by the first frame, and the images the interface uploads.
//
// Texture identifiers are the address of the scene image's key or of a viewport copy's key (resolved to the
// current image behind them), or a texture view itself (what uploadImageRGBA8 gives, or the dummy image). A command
// whose identifier resolves to nothing, any other number included, is skipped. Bind groups are cached per identifier
// until invalidateGuiBindGroup drops one, which the frame does whenever the image behind a key is replaced.
//
// The render side registers these calls with the 2D layer (QvGuiRendererCalls) when the device starts and takes
// them back when it stops. Nothing here throws; missing pieces make a step do nothing. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"

#include <imgui/imgui.h>

#include <cstdint>
#include <utility>

namespace Quorvel::Renderer3D::WebGPU {

// The start of a GUI frame: drops a surface texture the last frame never presented (with an error), sets the
// renderer up for the current GUI context when it has none (the first time also installing the icon sheets into
// both texture tables), restarts the frame's vertex rings and, without a surface, the effects' frame state; then
// marks the frame open.
void imguiNewFrame();
// The frame's main draw data into the swap pass: without a surface the guest pass is opened first; in a window the
// surface texture is acquired when the first viewport could not.
void imguiRenderMain(const ImDrawData* drawData);
// One extra list into the open swap pass. Opacity at or below 0 draws nothing; at or above 0.999 the list as it
// is; in between every vertex alpha a of the list becomes truncate(a x opacity + 0.5) first, in place.
void imguiRenderExtraDrawList(ImDrawList* list, const ImDrawData* drawData, float opacity);
// The frame's present: windowed, or the guest present without a surface.
void imguiPresent();
// Undoes the set-up for the current GUI context; once no context uses the renderer its GPU objects go.
void imguiShutdown();
// Whether the current set-up has installed the icon sheets: the GUI is drawn only then.
bool guiRendererInitialised();

// An RGBA8 image (rows top first, tightly packed) as a texture kept until the backend stops; null for a side below
// 1, null pixels or when the GPU refuses. A null label is "QuorvelImage".
QvGpuTextureView uploadImageRGBA8(const unsigned char* pixels, int width, int height, const char* label);
// Gives an uploaded image back; it is destroyed once the GPU can no longer read it. Unknown views are ignored.
void releaseImage(QvGpuTextureView view);
// Drops the cached bind group of the identifier, so that the next draw resolves it again.
void invalidateGuiBindGroup(std::uint64_t identifier);
// The view an identifier draws with now; null when it names nothing of ours.
QvGpuTextureView resolveGuiTexture(std::uint64_t identifier);

// The embedded image decoded and uploaded (label = the name), with its size; null with a warning when no resource
// group holds it or it does not decode.
QvGpuTextureView decodeAndUploadResourceImage(const char* name, float& width, float& height);
// Writes the two sheets into the GUI's texture tables: a null view stands as the dummy image, its sizes left alone.
void installIconAtlases(QvGpuTextureView view96, float width96, float height96, QvGpuTextureView view192,
                        float width192, float height192);

// The bytes from one row of an upload to the next: four per pixel, rounded up to 256.
std::uint32_t imageRowPitch(std::uint32_t width);
// Scales the list's vertex alphas for the opacity; false when the list is not to be drawn at all.
bool applyListOpacity(ImDrawList& list, float opacity);
// A draw data of the one list, its display taken from the frame's draw data or, without one, the GUI's IO. The
// list array is the caller's (one slot).
ImDrawData singleListDrawData(ImDrawList* list, const ImDrawData* frame, ImDrawList** slot);
// The size of the image the swap pass draws into: the surface texture in a window, else the overlay once the host
// took it, else the scene image.
std::pair<std::uint32_t, std::uint32_t> guiTargetSize();
// Records the draw data into the pass, whose target is width x height pixels.
void renderGuiDrawData(const ImDrawData& drawData, QvGpuRenderPass pass, std::uint32_t width, std::uint32_t height);

// The registration with the 2D layer, made once the device and passes exist and taken back by the backend's stop,
// which also releases whatever GPU objects the renderer still holds.
void registerGuiRenderer();
void unregisterGuiRenderer();

} // namespace Quorvel::Renderer3D::WebGPU
