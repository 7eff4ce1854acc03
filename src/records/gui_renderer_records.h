// The GPU side of a GUI frame, which the render side hands the 2D layer once its device exists (it sits above the
// interface): begin the GPU frame, draw the frame's draw data into the swap pass, present, shut down, upload an
// RGBA8 image as a texture and release such a texture again. A missing record or a null entry makes the 2D layer
// skip that step; its frame still ends.
#pragma once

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
};
