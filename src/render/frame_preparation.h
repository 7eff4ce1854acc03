// One viewport's scene state turned into the frame records the GPU passes read: matrices in WebGPU clip space, the
// render options, the shadow mode, the dirty test against the viewport's previous frame, the noise seed, the render
// target and its tiles, the sorted draw lists and the instanced draw input of the immediate-filled items; and the
// entry that prepares a viewport's frame and has the GPU backend draw it. Rendering thread only.
#pragma once

#include <quorvel/types.h>

#include <array>

namespace Quorvel::Renderer3D::Backend {

// A viewport that is gone or lacks its components or camera is still prepared: the entity changes, the previous
// matrices and options stay, its draw lists are empty.
void prepareFrame(QvEntity viewport);
// Counts the frame and prepares it; under the WebGPU kind the GPU backend then draws it. kFailure when the backend
// drew nothing (no device, a lost device, no scene image).
QvStatus renderFrame(QvEntity viewport);
// Empties the prepared draw data, keeping its storage.
void resetRenderData();
// Whether the viewport prepared last differs from its previous frame in its view or its shaded items' transforms;
// true for a viewport never prepared.
bool frameStateIsDirty();
// The direction towards the light in world space (the viewport's direction, turned with the camera when the light
// follows it).
std::array<float, 3> getLightDirection();

} // namespace Quorvel::Renderer3D::Backend
