// What the 2D overlays share: the solver's rest matrix, the viewport's view box and camera check, the projection of
// a render-space point into the viewport's pixels, and the current window's draw list. Main thread.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <imgui/imgui.h>

#include <optional>

namespace Quorvel::Renderer2D::Overlay {

// The current window's draw list; null without a window.
ImDrawList* drawList();
// Identity without a rest record.
Math::Matrix4d restMatrix(QvEntity solver);
// What an overlay needs of the viewport: its world view box; nothing when the viewport, its render record, its
// camera or the camera record is missing.
std::optional<QvBoundingBox> viewBox(QvEntity viewport);
bool inside(const QvBoundingBox& box, const Math::Vector3d& point);
// The point's pixel position (z 0); nothing for a point that is not finite or does not project to finite pixels.
std::optional<ImVec2> project(const Math::Vector3d& point, QvEntity viewport);
// Packed as the draw lists take it, without the style's alpha.
ImU32 packed(const QvColor& color);
// The translation of R x matrix x frame.
Math::Vector3d framePoint(const Math::Matrix4d& rest, const Math::Matrix4d& matrix, const Math::Matrix4d& frame);

} // namespace Quorvel::Renderer2D::Overlay
