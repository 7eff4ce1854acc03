// What the 2D overlays share: the solver's rest matrix, the viewport as the overlays see it (its world view box and
// the mapping of render-space points into its pixels, found once per overlay), and the current window's draw list.
// Main thread.
#pragma once

#include "foundation/registry/globals.h"
#include "scene/components/base.h"
#include "ui/viewport_mapping.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <imgui/imgui.h>

#include <cmath>
#include <optional>

namespace Quorvel::Renderer2D::Overlay {

struct View {
    QvBoundingBox box;
    Util2D::ViewportProjector projector;

    // Strictly inside the view box.
    bool inside(const Math::Vector3d& point) const;
    // The point's pixel position; nothing for a point that is not finite or does not map to finite pixels (the
    // mapping's "no pixel" answer for a point that is not a number would draw at the corner).
    std::optional<ImVec2> project(const Math::Vector3d& point) const {
        if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
            return std::nullopt;
        const Math::Vector3d pixel = projector.map(point);
        const ImVec2 narrowed{static_cast<float>(pixel[0]), static_cast<float>(pixel[1])};
        if (!std::isfinite(narrowed.x) || !std::isfinite(narrowed.y))
            return std::nullopt;
        return narrowed;
    }
};

// One kind of component looked up for many entities in a walk, its storage found once rather than by type at every
// lookup. Make one per walk: a storage the registry creates later would go unseen.
template <class T> class Components {
public:
    Components() : storage_(QvRegistry.findStorage<T>()) {}
    const T* find(QvEntity entity) const { return storage_ != nullptr ? storage_->try_get(entity) : nullptr; }

private:
    const Ecs::Storage<T>* storage_;
};

// Soft removal looked up as Scene::isRemoved and Scene::valid do.
class Removal {
public:
    bool removed(QvEntity entity) const {
        const auto* flag = removed_.find(entity);
        return flag != nullptr && flag->value;
    }
    bool valid(QvEntity entity) const { return QvRegistry.valid(entity) && !removed(entity); }

private:
    Components<QvRemovedComponent> removed_;
};

// Packs colours as packed() does, remembering the last one: the members of a rig mostly share their colours.
class ColorPacker {
public:
    ImU32 operator()(const QvColor& color) {
        if (!known_ || color != last_) {
            last_ = color;
            packed_ = static_cast<ImU32>(ImColor{color.r, color.g, color.b, color.a});
            known_ = true;
        }
        return packed_;
    }

private:
    QvColor last_{};
    ImU32 packed_{0};
    bool known_{false};
};

// Nothing when the viewport, its records, its camera or the camera record is missing.
std::optional<View> view(QvEntity viewport);
// The current window's draw list; null without a window.
ImDrawList* drawList();
// The solver's rest matrix R, which takes the solver-relative sample matrices into render space (the identity without
// a rest record); when it is exactly the identity the matrices are taken as they are.
class Rest {
public:
    explicit Rest(QvEntity solver);
    const Math::Matrix4d& matrix() const { return matrix_; }
    // R x matrix.
    Math::Matrix4d of(const Math::Matrix4d& matrix) const { return identity_ ? matrix : matrix_ * matrix; }
    // The translation of R x matrix x frame: only the frame's origin is carried, two products with a column
    // instead of two with a matrix.
    Math::Vector3d point(const Math::Matrix4d& matrix, const Math::Matrix4d& frame) const {
        const Math::Vector4d origin = matrix * frame[3];
        return (identity_ ? origin : matrix_ * origin).xyz();
    }

private:
    Math::Matrix4d matrix_;
    bool identity_{true};
};
// Packed as the draw lists take it, without the style's alpha.
ImU32 packed(const QvColor& color);

} // namespace Quorvel::Renderer2D::Overlay
