// The immediate primitives of the renderer's function set: one render item or one polyline each, placed, sized and
// styled, stored under the style's layer. The primitive mesh comes from the render driver's slots; a slot it never
// built leaves the item drawing nothing.
#include "render/renderer_fn.h"

#include "foundation/math/conversions.h"
#include "foundation/math/orientation.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/viewport.h"
#include "render/finite_items.h"
#include "render/item_bounds.h"
#include "render/item_emplacement.h"
#include "render/render_backend.h"

#include <quorvel/math/quaternion.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;
using Primitive = RenderItem::PrimitiveType;

struct VariantChoice {
    Primitive primitive;
    QvRenderTechnique technique;
};

// Inlined: as a call it copied both matrices through the stack for every item.
[[gnu::always_inline]] inline Matrix4d scaled(Matrix4d placement, const Vector3d& scale) {
    for (std::size_t axis = 0; axis < 3; ++axis)
        placement[axis] *= scale[axis];
    return placement;
}

// Within what a pixel count can hold, so that the conversion is defined; the callers refuse what is not finite.
double pixelRange(double thickness) {
    return std::clamp(thickness, -2147483648.0, 2147483647.0);
}

// Whole pixels, halves away from zero, never below 1.
std::int32_t roundedThickness(double thickness) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::round(pixelRange(thickness))));
}

// The line just made at the end of the list stays there only when every value in it is finite.
QvStatus keptIfFinite(std::vector<Line>& list) {
    if (!Render::isFinite(list.back())) {
        list.pop_back();
        return kIgnored;
    }
    return kSuccess;
}

std::vector<Math::Vector3f> narrowed(const std::vector<Vector3d>& points) {
    std::vector<Math::Vector3f> out;
    out.reserve(points.size());
    for (const Vector3d& p : points)
        out.emplace_back(p);
    return out;
}

} // namespace

void QvRendererFn::setImmediatePrimitive(RenderItem& item, RenderItem::PrimitiveType type) const {
    item.primitiveType = type;
    item.meshIndex = Renderer3D::Backend::getPrimitiveMeshIndex(type);
    if (const auto* local = Renderer3D::Backend::getMeshByIndex(item.meshIndex))
        Render::worldBounds(*local, item.transform, item.bounds);
    switch (type) {
    case Primitive::kBoxWireframe:
    case Primitive::kCircleWireframe:
    case Primitive::kSquareWireframe:
    case Primitive::kConeWireframe:
    case Primitive::kSphereWireframe:
        item.isLine = 1;
        break;
    default:
        item.isLine = 0;
        break;
    }
}

// Placed, styled and given its primitive's mesh in its list; `finish` completes the item before it is tested for
// finite values. Inlined into every primitive: the calls showed in the draw-list benchmark.
template <class Finish>
[[gnu::always_inline]] inline QvStatus
QvRendererFn::submitMesh(const Matrix4d& transform, const QvRenderStyle& style, RenderItem::PrimitiveType type,
                         QvRenderTechnique technique, const Finish& finish) const {
    return emplaceItem(technique, style.layer, [&](RenderItem& item) {
        item.transform = transform;
        style.applyTo(item);
        setImmediatePrimitive(item, type);
        finish(item);
    });
}

[[gnu::always_inline]] inline QvStatus QvRendererFn::submitMesh(const Matrix4d& transform, const QvRenderStyle& style,
                                                                RenderItem::PrimitiveType type,
                                                                QvRenderTechnique technique) const {
    return submitMesh(transform, style, type, technique, [](RenderItem&) {});
}

QvStatus QvRendererFn::submitCircle(const Matrix4d& placement, double radius, const QvRenderStyle& style) const {
    VariantChoice choice;
    switch (style.variant()) {
    case 0:
    case 3:
        choice = {Primitive::kCircleWireframe, QvRenderTechnique::kWireframe};
        break;
    case 1:
        choice = {Primitive::kCircleFilled, QvRenderTechnique::kImmediateFilled};
        break;
    default:
        return kIgnored;
    }
    return submitMesh(scaled(placement, {radius, radius, radius}), style, choice.primitive, choice.technique);
}

QvStatus QvRendererFn::submitBox(const Matrix4d& placement, const Vector3d& extents, const QvRenderStyle& style) const {
    static constexpr VariantChoice kChoices[] = {
        {Primitive::kBoxWireframe, QvRenderTechnique::kWireframe},
        {Primitive::kBoxFilled, QvRenderTechnique::kImmediateFilled},
        {Primitive::kBoxShaded, QvRenderTechnique::kShaded},
        {Primitive::kBoxOutline, QvRenderTechnique::kOutline},
    };
    const std::uint16_t variant = style.variant();
    if (variant > 3)
        return kIgnored;
    return submitMesh(scaled(placement, extents), style, kChoices[variant].primitive, kChoices[variant].technique);
}

QvStatus QvRendererFn::submitSphere(const Vector3d& centre, double radius, const QvRenderStyle& style) const {
    static constexpr VariantChoice kChoices[] = {
        {Primitive::kSphereWireframe, QvRenderTechnique::kWireframe},
        {Primitive::kSphereFilled, QvRenderTechnique::kImmediateFilled},
        {Primitive::kSphereShaded, QvRenderTechnique::kShaded},
        {Primitive::kSphereOutline, QvRenderTechnique::kOutline},
    };
    const std::uint16_t variant = style.variant();
    if (variant > 3)
        return kIgnored;
    // A viewport drawn as wireframe shows every sphere as an outline.
    const VariantChoice choice = _drawShaded ? kChoices[variant] : kChoices[3];
    // The translation scaled by the radius, written out column by column: 0 x radius is what scaling the identity's
    // zeros gives, sign included. Built as a translation and then scaled, the matrix was stored in pieces and read
    // back whole at once, which stalled every sphere.
    const double z = 0.0 * radius;
    const Matrix4d placement{{radius, z, z, z}, {z, radius, z, z}, {z, z, radius, z}, {centre, 1.0}};
    return submitMesh(placement, style, choice.primitive, choice.technique);
}

QvStatus QvRendererFn::submitCone(const Matrix4d& placement, double radius, double height,
                                  const QvRenderStyle& style) const {
    static constexpr VariantChoice kChoices[] = {
        {Primitive::kConeWireframe, QvRenderTechnique::kWireframe},
        {Primitive::kConeFilled, QvRenderTechnique::kImmediateFilled},
        {Primitive::kConeShaded, QvRenderTechnique::kShaded},
        {Primitive::kConeOutline, QvRenderTechnique::kOutline},
    };
    const std::uint16_t variant = style.variant();
    if (variant > 3)
        return kIgnored;
    return submitMesh(scaled(placement, {radius, height, radius}), style, kChoices[variant].primitive,
                      kChoices[variant].technique);
}

QvStatus QvRendererFn::submitCone(const Vector3d& first, const Vector3d& second, double radius,
                                  const QvRenderStyle& style) const {
    const Vector3d d = first - second;
    const double h = d.length();
    Matrix4d placement = Matrix4d::translation(second);
    if (h > 1e-9)
        placement = placement * Math::toMatrix(Math::rotation(Vector3d::yAxis(), d / h));
    return submitCone(placement, radius, h, style);
}

QvStatus QvRendererFn::submitHuman(const Matrix4d& placement, double scale, const QvRenderStyle& style) const {
    return emplaceItem(QvRenderTechnique::kOutline, style.layer, [&](RenderItem& item) {
        item.transform = scaled(placement, {scale, scale, scale});
        style.applyTo(item);
        // The figure keeps the default bounds.
        item.isLine = 0;
        item.primitiveType = Primitive::kHuman;
        item.meshIndex = Renderer3D::Backend::getPrimitiveMeshIndex(Primitive::kHuman);
    });
}

QvStatus QvRendererFn::submitSquare(const Matrix4d& placement, const Math::Vector2d& size,
                                    const QvRenderStyle& style) const {
    static constexpr VariantChoice kChoices[] = {
        {Primitive::kSquareWireframe, QvRenderTechnique::kWireframe},
        {Primitive::kSquareFilled, QvRenderTechnique::kImmediateFilled},
        {Primitive::kSquareShaded, QvRenderTechnique::kShaded},
        {Primitive::kSquareWireframe, QvRenderTechnique::kWireframe},
    };
    const std::uint16_t variant = style.variant();
    if (variant > 3)
        return kIgnored;
    return submitMesh(scaled(placement, {size[0], 1.0, size[1]}), style, kChoices[variant].primitive,
                      kChoices[variant].technique, [variant](RenderItem& item) {
                          if (variant == 2) {
                              item.flat = true;
                              item.normalMatrix =
                                  Math::Matrix3<float>{item.transform.inverted().transposed().rotationScaling()};
                          }
                      });
}

QvStatus QvRendererFn::submitArc(const Matrix4d& placement, double radius, double startAngle, double endAngle,
                                 const QvRenderStyle& style, int segments) const {
    if (segments > kMaxArcSegments)
        return kFailure;
    if (!(radius > 0.0) || endAngle == startAngle || !std::isfinite(style.thickness))
        return kIgnored;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    if (segments <= 0) {
        const double fraction = std::abs(endAngle - startAngle) / kTurn;
        segments = fraction < 1.0 ? std::max(1, static_cast<int>(std::ceil(60.0 * fraction))) : 60;
    }
    std::vector<Line>* list = lineListOf(style.layer);
    if (list == nullptr)
        return kInvalid;
    // Made in place in its list, its points written through a pointer: with no call left in the loop, the turning
    // sine and cosine stay in registers.
    Line& line = newLine(*list);
    line.color = style.color;
    line.thickness = roundedThickness(style.thickness);
    line.points.resize(static_cast<std::size_t>(segments) + 1);
    // Each point is the one before turned by the step, rather than a sine and a cosine of its own: the rounding this
    // adds is far below the single precision the points are kept in, and the turn costs a few products.
    const double step = (endAngle - startAngle) / segments;
    const double turnCos = std::cos(step);
    const double turnSin = std::sin(step);
    double c = std::cos(startAngle);
    double s = std::sin(startAngle);
    Math::Vector3f* point = line.points.data();
    for (int i = 0; i <= segments; ++i) {
        point[i] = Math::Vector3f{placement.transformPoint({radius * c, radius * s, 0.0})};
        const double next = c * turnCos - s * turnSin;
        s = s * turnCos + c * turnSin;
        c = next;
    }
    return keptIfFinite(*list);
}

QvStatus QvRendererFn::submitAnnulus(const Matrix4d& placement, double innerRadius, double outerRadius,
                                     const QvRenderStyle& style, int segments) const {
    if (segments > kMaxArcSegments)
        return kFailure;
    if (innerRadius < 0.0 || !(innerRadius < outerRadius))
        return kIgnored;
    segments = segments < 1 ? 60 : std::max(segments, 3);
    const std::uint16_t variant = style.variant();
    if (_drawShaded && variant != 0 && variant != 3) {
        // The filled mesh has the fixed ratio 0.8; no other ratio can be filled.
        if (variant != 1 || std::abs(innerRadius / outerRadius - 0.8) > 1e-6)
            return kIgnored;
        // The mesh lies in its XZ plane; the arcs, and so the placement, in XY.
        const Matrix4d transform = placement * Matrix4d::rotationX(Math::Rad<double>{std::numbers::pi / 2.0}) *
                                   Matrix4d::scaling({outerRadius, outerRadius, outerRadius});
        return submitMesh(transform, style, Primitive::kAnnulusFilled, QvRenderTechnique::kImmediateFilled);
    }
    const QvStatus inner = submitArc(placement, innerRadius, 0.0, 2.0 * std::numbers::pi, style, segments);
    const QvStatus outer = submitArc(placement, outerRadius, 0.0, 2.0 * std::numbers::pi, style, segments);
    // An inner radius of 0 draws no inner circle, which is no failure; a dead viewport fails both.
    return inner == kInvalid ? inner : outer;
}

QvStatus QvRendererFn::strokeLine(std::vector<Math::Vector3f> points, const QvStrokeStyle& style) const {
    if (points.empty())
        return kIgnored;
    Line line;
    line.points = std::move(points);
    line.color = style.color;
    // A thickness that is not finite leaves nothing to draw.
    if (!std::isfinite(style.thickness))
        return kIgnored;
    line.thickness = static_cast<std::int32_t>(pixelRange(style.thickness));
    return addLine(std::move(line), style.layer);
}

QvStatus QvRendererFn::submitLines(const std::vector<Vector3d>& points, const QvStrokeStyle& style) const {
    return strokeLine(narrowed(points), style);
}

QvStatus QvRendererFn::submitLine(const Vector3d& first, const Vector3d& second, const QvStrokeStyle& style) const {
    // As strokeLine, but made in place in its list: the joint and centre-of-mass rows draw hundreds of these.
    if (!std::isfinite(style.thickness))
        return kIgnored;
    std::vector<Line>* list = lineListOf(style.layer);
    if (list == nullptr)
        return kInvalid;
    Line& line = newLine(*list);
    line.points = {Math::Vector3f{first}, Math::Vector3f{second}};
    line.color = style.color;
    line.thickness = static_cast<std::int32_t>(pixelRange(style.thickness));
    return keptIfFinite(*list);
}

QvStatus QvRendererFn::submitPolyLine(const std::vector<Vector3d>& points, const std::vector<double>& widths,
                                      const QvStrokeStyle& style) const {
    if (points.size() < 2 || !std::isfinite(style.thickness))
        return kIgnored;
    Line line;
    line.points = narrowed(points);
    line.color = style.color;
    line.thickness = roundedThickness(style.thickness);
    if (widths.size() == points.size())
        line.widths.assign(widths.begin(), widths.end());
    return addLine(std::move(line), style.layer);
}

double QvRendererFn::worldUnitsPerScreenPixel(const Vector3d& point) const {
    if (!QvGlobals->valid(_viewport))
        return 0.0;
    const auto* viewport = QvGlobals->try_get<QvViewportComponent>(_viewport);
    const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(_viewport);
    if (viewport == nullptr || render == nullptr || !QvGlobals->valid(viewport->camera))
        return 0.0;
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(viewport->camera);
    const double p11 = render->projection[1][1];
    if (camera == nullptr || !(p11 > 0.0) || render->size[1] < 1)
        return 0.0;
    const Math::Vector4d v = camera->viewMatrix * Math::Vector4d{point, 1.0};
    const double w = std::abs(Math::dot(render->projection.row(3), v));
    return 2.0 * w / (render->size[1] * p11);
}

} // namespace Quorvel
