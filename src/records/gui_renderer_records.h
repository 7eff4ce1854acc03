// The GPU side of a GUI frame, which the render side hands the 2D layer once its device exists (it sits above the
// interface): begin the GPU frame, draw the frame's draw data into the swap pass, present, shut down, upload an
// RGBA8 image as a texture and release such a texture again; and, for the draw lists submitted with effects, the
// extra-list draw, the swap pass's state, and the effect steps on the offscreen effect image. A missing record or a
// null entry makes the 2D layer skip that step; its frame still ends.
#pragma once

struct ImDrawData;
struct ImDrawList;

struct QvGuiRendererCalls {
    void (*newFrame)(){nullptr};
    void (*renderMain)(){nullptr};
    void (*present)(){nullptr};
    void (*shutdown)(){nullptr};
    // The texture handle, owned by the render side; null when the upload failed.
    void* (*uploadImageRGBA8)(const unsigned char* pixels, int width, int height, const char* label){nullptr};
    // Gives back a texture of uploadImageRGBA8 that nothing draws any more; the render side keeps it until the GPU
    // has finished with it.
    void (*releaseImage)(void* texture){nullptr};

    // One list into the open swap pass, its vertex alphas scaled by the opacity first (draw data: the frame's, or
    // null for the GUI's display).
    void (*renderExtraDrawList)(ImDrawList* list, const ImDrawData* drawData, float opacity){nullptr};
    bool (*isSwapPassOpen)(){nullptr};
    void (*closeSwapPass)(){nullptr};
    // Reopens the swap pass keeping what is drawn in it.
    void (*reopenSwapPass)(){nullptr};
    // The list into the effect image, then effects on that image in the order called, then the image blended into
    // the reopened swap pass.
    void (*effectRenderDrawList)(ImDrawList* list, const ImDrawData* drawData){nullptr};
    void (*effectGaussianBlur)(int radius){nullptr};
    void (*effectColorise)(float hue, float lightness, float saturation){nullptr};
    void (*effectDropShadow)(float offsetX, float offsetY, float red, float green, float blue, float alpha,
                             float spread, int radius){nullptr};
    void (*effectComposite)(float intensity, bool additive){nullptr};
};
