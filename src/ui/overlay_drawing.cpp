#include "ui/overlay_drawing.h"

#include "foundation/math/boxes.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "ui/util2d.h"
#include "ui/viewport_mapping.h"

#include <imgui/imgui_internal.h>

#include <cmath>

namespace Quorvel::Renderer2D::Overlay {

ImDrawList* drawList() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || context->CurrentWindow == nullptr)
        return nullptr;
    return context->CurrentWindow->DrawList;
}

Math::Matrix4d restMatrix(QvEntity solver) {
    const auto* rest = QvGlobals->valid(solver) ? QvGlobals->try_get<QvRestComponent>(solver) : nullptr;
    return rest != nullptr ? rest->matrix : Math::Matrix4d{};
}

std::optional<QvBoundingBox> viewBox(QvEntity viewport) {
    if (!QvGlobals->valid(viewport))
        return std::nullopt;
    const auto* record = QvGlobals->try_get<QvViewportComponent>(viewport);
    const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(viewport);
    if (record == nullptr || render == nullptr || !QvGlobals->valid(record->camera) ||
        !QvGlobals->all_of<QvCameraComponent>(record->camera))
        return std::nullopt;
    return render->frustumBounds;
}

bool inside(const QvBoundingBox& box, const Math::Vector3d& point) {
    return Math::contains(box, point);
}

std::optional<ImVec2> project(const Math::Vector3d& point, QvEntity viewport) {
    // The mapping gives its "no pixel" answer for a point that is not a number, which would draw at the corner.
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        return std::nullopt;
    const ImVec2 pixel = Util2D::ToImVec2(Util2D::WorldToViewport(point, viewport));
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y))
        return std::nullopt;
    return pixel;
}

ImU32 packed(const QvColor& color) {
    return static_cast<ImU32>(Util2D::ToImColor(color));
}

Math::Vector3d framePoint(const Math::Matrix4d& rest, const Math::Matrix4d& matrix, const Math::Matrix4d& frame) {
    return (rest * matrix * frame).translation();
}

} // namespace Quorvel::Renderer2D::Overlay
