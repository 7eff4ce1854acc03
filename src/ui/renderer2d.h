// The 2D layer: two GUI contexts on one shared font atlas (the UI context for the window that owns the user
// interface, the overlay context for every other window), the interface font and icon tables, and the start and end
// of every GUI frame. The render driver initialises it before the 3D layer, picks a context per window, begins a
// frame, lets the overlays and the scripts draw, renders the frame and leaves the UI context current between windows.
//
// The GPU side of a frame (begin, draw, present, shut down) is reached through QvGuiRendererCalls, which the render
// side registers; without it, or under another render API than kWebGPU, those steps are skipped and the frame still
// ends. Statuses are kSuccess, or kFailure when there is nothing to act on. Main thread only.
#pragma once

#include <quorvel/types.h>

#include <cstdint>

struct ImGuiContext;

namespace Quorvel::Renderer2D {

enum Context : std::int32_t {
    kUI = 0,
    // Any value other than kUI selects the overlay context.
    kOverlay = 1,
};

// Destroys the start-up GUI context, builds the shared atlas with the twelve fonts, makes both contexts with the
// platform glue, fills the icon tables, and triggers QvRendererInitialisedEvent; the UI context is current after it.
// kFailure, with the reason logged and nothing changed, when a font file or an icon sheet is missing from the
// resources or the layer is already initialised. The host handle is not read.
QvStatus init(void* hostHandle);
// A context not made yet is made current as it is (none).
void useContext(Context context);
// Starts a GUI frame in the current context; kFailure without a current context or with a frame already open, or
// when the context could not begin a frame (the reason is logged).
QvStatus beginDrawable();
// Ends the current context's frame, draws and presents it; kFailure without a current context or an open frame.
// Windows and stacks a script left open are closed first, with a warning naming them.
QvStatus renderFrame();
// Ends the current context's frame without drawing or presenting it, closing what a script left open as
// renderFrame does, so that the next frame can begin; kFailure without a current context or an open frame.
QvStatus discardFrame();
// Does nothing; kSuccess.
QvStatus endDrawable();
// Destroys both contexts and the shared atlas; kFailure when there are none. The font and texture tables stay.
QvStatus destroy();
// The render self-test window "Test Window" in the current frame; kSuccess, or kFailure, drawing nothing, outside
// a frame.
QvStatus renderTest();

ImGuiContext* uiContext();
ImGuiContext* overlayContext();
// The shared atlas's frame count, advanced by every beginDrawable of either context.
std::int32_t sharedAtlasFrame();
// Seconds until the text caret next shows or hides, from the caret's animation time: visible for the first 0.8 s of
// every 1.2 s, and for a while after typing (a negative time).
double caretBlinkDelay(float animationTime);

} // namespace Quorvel::Renderer2D
