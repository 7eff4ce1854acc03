// The image-based lighting and the matcaps the scene and sky passes bind, made once per start of the backend into
// the device state: the environment cube "EnvCubemap" (512, 10 mips), "IrradianceCubemap" (32), "PrefilterCubemap"
// (256, 5 mips, one roughness per mip), the BRDF table "BrdfLut" (512, RG16Float), the sampler "EnvSampler" and the
// matcap array "MatcapAtlas".
//
// The four lighting images are baked at build time from the embedded "newport_loft.hdr" (tools/ibl/) and embedded as
// "newport_loft.ibl"; buildIbl checks that the environment is there and decodes, and uploads the baked images. When
// it fails, and when the matcap atlas cannot be built, the state gets 1 x 1 images in their place that light nothing
// (black cubes, an empty BRDF table, one white matcap), so the passes bind and draw as before; nothing throws.
// Rendering thread only.
#pragma once

namespace Quorvel::Renderer3D::WebGPU {

class IblPass {
public:
    IblPass() = default;
    IblPass(const IblPass&) = delete;
    IblPass& operator=(const IblPass&) = delete;
    // Destroys the lighting images, the sampler and the matcap atlas, clears the built flag and the matcap count.
    ~IblPass();

    // True when the lighting images exist (also when they already did); false without a device or queue, when the
    // environment is missing or does not decode, or when the baked images are missing or were baked from another
    // environment, each with its warning.
    bool buildIbl();
    // False without device or queue; true at once when the atlas exists; otherwise true when the atlas of the
    // matcaps "1.png" to "32.png" that decode to the first one's size was made, false when none could be loaded.
    bool buildMatcapAtlas();
};

} // namespace Quorvel::Renderer3D::WebGPU
