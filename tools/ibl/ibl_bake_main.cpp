// Build-time bake of the image-based lighting from the embedded environment.
//
//   qv_ibl_bake <environment.hdr> <output.ibl>
//
// Reads the Radiance image, bakes it (ibl_bake.h) and writes the result in the layout of
// src/render/webgpu/ibl_bake_format.h. Exits non-zero, with the reason, when the image cannot be read or the output
// cannot be written, so that the build stops instead of embedding a partial file.
#include "ibl_bake.h"

#include "render/webgpu/ibl_bake_format.h"

#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qv_ibl_bake <environment.hdr> <output.ibl>\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string file;
    {
        std::ifstream in(argv[1], std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            std::cerr << "qv_ibl_bake: cannot read " << argv[1] << '\n';
            return 1;
        }
    }
    int width = 0, height = 0, channels = 0;
    float* pixels = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &width,
                                           &height, &channels, 4);
    if (pixels == nullptr) {
        std::cerr << "qv_ibl_bake: cannot decode " << argv[1] << ": " << stbi_failure_reason() << '\n';
        return 1;
    }
    const Quorvel::IblBake::EquirectTexture source =
        Quorvel::IblBake::uploadEquirect(pixels, std::uint32_t(width), std::uint32_t(height));
    stbi_image_free(pixels);
    const std::string baked =
        Quorvel::IblBake::bake(source, Quorvel::Renderer3D::WebGPU::IblBake::sourceKey(file.data(), file.size()));
    const std::string temporary = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(baked.data(), std::streamsize(baked.size()));
        if (!out) {
            std::cerr << "qv_ibl_bake: cannot write " << temporary << '\n';
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "qv_ibl_bake: cannot rename " << temporary << " to " << argv[2] << '\n';
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "qv_ibl_bake: " << argv[2] << " (" << baked.size() << " bytes) in " << seconds << " s\n";
    return 0;
}
