/*
 * Looks up what an overlay needs before it draws, answering with an empty value or an identity
 * matrix where a record is absent.
 */
#include "ui/overlay_drawing.h"

#include "foundation/math/boxes.h"
#include "foundation/registry/globals.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "ui/util2d.h"

#include <imgui/imgui_internal.h>

#include <cmath>

namespace Quorvel::Renderer2D::Overlay {

bool View::inside(const Math::Vector3d& point) const {
    return Math::contains(box, point);
}

std::optional<View> view(QvEntity viewport) {
    const auto projector = Util2D::ViewportProjector::of(viewport);
    if (!projector)
        return std::nullopt;
    // This get has no check of its own; it relies on the projector being found only for a viewport
    // that has its records.
    return View{QvGlobals->get<QvViewportRenderComponent>(viewport).frustumBounds, *projector};
}

ImDrawList* drawList() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    // ImGui::GetWindowDrawList would use the current window without testing it for null.
    if (context == nullptr || context->CurrentWindow == nullptr)
        return nullptr;
    return context->CurrentWindow->DrawList;
}

Rest::Rest(QvEntity solver) {
    const auto* rest = QvGlobals->valid(solver) ? QvGlobals->try_get<QvRestComponent>(solver) : nullptr;
    if (rest != nullptr)
        matrix_ = rest->matrix;
    identity_ = matrix_ == Math::Matrix4d{};
}

ImU32 packed(const QvColor& color) {
    return static_cast<ImU32>(Util2D::ToImColor(color));
}

} // namespace Quorvel::Renderer2D::Overlay
