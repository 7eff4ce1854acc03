// The 3D layer as the rest of the core sees it: its start and stop, the guest flag, scene surfaces
// and the two one-shot outputs of the last rendered frame (a BMP file and the Base64 text of a PNG).
//
// The life, guest flag and surface calls forward to the frame-preparation layer (render_backend.h). The image
// outputs read the last presented frame through it, so they fail ("Failed to renderToChar") until a frame was
// presented with the mirror armed. Main thread only.
#pragma once

#include <quorvel/render_types.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct QvSimulationBufferComponent;

namespace Quorvel::Renderer3D {

QvStatus init(void* hostHandle);
QvStatus destroy();
bool isGuestRenderer();
QvSceneSurface getSceneSurface(QvSceneSurfaceType type);
QvSceneSurface copySceneSurface(const QvSceneSurface& surface);

// A window's frame of 3D work opens by emptying the prepared draw data; its close has nothing to do under WebGPU.
QvStatus beginDrawable();
QvStatus endDrawable();
// Prepares and draws the viewport's frame; kFailure when the GPU backend drew nothing (no device, a lost device).
QvStatus renderViewport(QvEntity viewport);
// Draws the viewport of the frame prepared last again, as the render self-test does; kSuccess.
QvStatus renderTest();
// The mesh rebuilds the front end asks for while it submits a solver: the shaded and wire meshes of the solver's
// drawn markers and its clusters' pieces whose mesh-changed flag is raised (shaded_meshes.cpp); the limit drawings
// of the bodies of the current output sample whose joint changed or whose drawings were built at another global
// scale (limit_meshes.cpp); and the centre-of-mass paths of the bodies over the simulated frames
// (trajectory_meshes.cpp). Failed uploads are logged and skipped.
void updateShadedMeshes(QvEntity solver);
void updateLimitMeshes(const Quorvel::QvSampleTable<Quorvel::QvTransformComponent>& transforms);
void updateTrajectoryMeshes(QvEntity solver, const QvSimulationBufferComponent& buffer);

// The last frame as an uncompressed 24-bit BMP file (alpha dropped); kFailure, logged, when there is no frame or
// the file cannot be written.
QvStatus renderToImage(const std::string& path);
// Replaces `out` with the Base64 text of a PNG of the last frame (3 channels), resampled to `width` (height
// scaled in proportion, at least 1) when the width is above 0 and differs from the frame's; `out` is left as it
// was on failure.
QvStatus renderToBase64(std::string& out, int width);

// The two outputs' encodings of a frame of width x height RGBA pixels, rows top first.
QvStatus writeFrameBmp(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& path);
QvStatus encodeFrameBase64(const std::vector<std::uint8_t>& rgba, int frameWidth, int frameHeight, int width,
                           std::string& out);

} // namespace Quorvel::Renderer3D
