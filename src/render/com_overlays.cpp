// Centre-of-mass overlays of a solver: a sphere at each body's centre of mass sized by the cube root of its mass; a
// sphere at each hierarchy's centre of mass with a drop line and a circle on the ground; per hierarchy, a translucent
// annulus perpendicular to its angular momentum, growing with the momentum's cube root, with an arc and an arrowhead
// showing how far it turns per frame; and the hierarchy's path over the last 20 buffered frames, widening towards
// the present. The records hold physical positions, drawn divided by the scene scale; sizes are multiplied by
// 1 / scene scale so that they look the same whatever the scale.
#include "render/renderer_fn.h"

#include "foundation/math/conversions.h"
#include "foundation/math/orientation.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "render/scene_drawing.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>
#include <quorvel/math/quaternion.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

constexpr QvColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Frames of the trail, the current one included.
constexpr std::uint64_t kTrailFrames = 20;

double radiusOfMass(double mass) {
    return mass > 0.001 ? 0.1 * std::cbrt(mass) : 0.1 * 0.1;
}

const QvColor* colorOf(QvEntity entity) {
    const auto* colour = QvGlobals->try_get<QvColorComponent>(entity);
    return colour != nullptr ? &colour->value : nullptr;
}

// The hierarchies' positions are divided by the scale itself: at a scale of 0 they have no place.
bool placeable(double sceneScale) {
    return sceneScale != 0.0 && std::isfinite(sceneScale);
}

template <class Style> Style frontStyle(const QvColor& color, double thickness) {
    Style style;
    style.layer = QvRenderLayer::kFront;
    style.color = color;
    style.thickness = thickness;
    return style;
}

} // namespace

QvStatus QvRendererFn::submitSceneComs(const QvSimulationSample& simulation, double sceneScale) const {
    const double k = Render::inverseSceneScale(sceneScale);
    for (const auto& [body, record] : simulation.transforms) {
        const auto* rigid = QvGlobals->try_get<QvRigidComponent>(body);
        const QvColor* color = colorOf(body);
        if (rigid == nullptr || color == nullptr || Render::hidden(body))
            continue;
        submitSphere(Math::transformPoint(record.matrix, rigid->centerOfMass), radiusOfMass(rigid->mass) * k,
                     frontStyle<QvFillStyle>(*color, 1.0));
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneHierarchyComs(const QvSimulationSample& simulation, double sceneScale) const {
    if (!placeable(sceneScale))
        return kSuccess;
    const double k = Render::inverseSceneScale(sceneScale);
    const auto white = frontStyle<QvStrokeStyle>(kWhite, 1.0);
    for (const auto& [root, com] : simulation.coms) {
        const QvColor* color = colorOf(root);
        if (color == nullptr)
            continue;
        const double r = radiusOfMass(com.mass) * k;
        const Vector3d p = com.com / sceneScale;
        submitSphere(p, r, frontStyle<QvFillStyle>(*color, 2.0));
        if (!(p.y() > 0.0))
            continue;
        const Vector3d ground{p.x(), 0.0, p.z()};
        const Vector3d start = (p - ground).length() <= static_cast<double>(1e-9f) ? p : p - Vector3d{0.0, r, 0.0};
        submitLine(start, ground, white);
        submitCircle(Matrix4d::translation(ground), std::max(0.35 * r, 0.1 * k), white);
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneHierarchyAngularMomentum(const QvSimulationBufferComponent& buffer, QvEntity solver,
                                                           double sceneScale) const {
    const auto* drawing = QvGlobals->try_get<QvSolverDrawableComponent>(solver);
    const auto* time = QvGlobals->try_get<QvTimeComponent>(solver);
    if (static_cast<const QvBufferComponent&>(buffer).empty() || drawing == nullptr || time == nullptr ||
        !placeable(sceneScale))
        return kSuccess;
    const double k = Render::inverseSceneScale(sceneScale);
    const Matrix4d R = Render::restMatrixOf(solver);
    const double velocityScale = drawing->drawVelocityScale;
    const double thetaMin = Math::degreesToRadians(2.0);
    const double thetaMax = Math::degreesToRadians(5.0);
    const Matrix4d down = Matrix4d::rotationX(Math::Rad<double>{-std::numbers::pi / 2.0});
    const float lineWidth = Util2D::px(2);
    const auto sample = buffer.at(buffer.currentIndex);

    for (const auto& [root, com] : sample->coms) {
        const QvColor* color = colorOf(root);
        const Vector3d L = com.angularMomentum;
        const double size = L.length();
        if (color == nullptr || !(velocityScale > 0.0) || !(size > 1e-9))
            continue;
        // Too small to matter below 10 (scale-independent) units across.
        const double a = 0.1 * std::cbrt(size) * velocityScale * k;
        if (!(a >= 10.0 * k))
            continue;
        const double r = radiusOfMass(com.mass) * k;
        const double outer = 1.25 * r + a;
        const double inner = 0.8 * outer;
        const Vector3d P = Math::transformPoint(R, com.com / sceneScale);
        const Vector3d axis = L / size;
        Math::Quaterniond Q;
        if (Math::dot(axis, Vector3d::yAxis()) <= -0.9999)
            Q = Math::Quaterniond{{1.0, 0.0, 0.0}, 6.123233995736766e-17};
        else
            Q = Math::rotation(Vector3d::yAxis(), axis);
        const Matrix4d turned = Math::toMatrix(Q);
        const Matrix4d M2 = Matrix4d::translation(P) * turned;
        const Matrix4d M = M2 * down;

        QvColor fillColor = *color;
        fillColor.a *= 0.5f;
        const auto stroke = frontStyle<QvStrokeStyle>(*color, lineWidth);
        submitAnnulus(M, inner, outer, frontStyle<QvFillStyle>(fillColor, 1.0), 0);
        submitCircle(M2, outer, stroke);
        submitCircle(M2, inner, stroke);

        const double theta = double(time->deltaTime) * com.angularSpeed;
        if (!(theta > thetaMin))
            continue;
        const double fade = std::min((theta - thetaMin) / (thetaMax - thetaMin), 1.0);
        const double rho = static_cast<float>(1.1 * outer);
        // The arc starts where the root's y axis points, seen in the annulus's plane.
        const auto found = sample->transforms.find(root);
        const Vector3d u =
            found != sample->transforms.end() ? found->second.matrix[1].xyz().normalized() : Vector3d::yAxis();
        const Vector3d w = u - axis * Math::dot(u, axis);
        double alpha = 0.0;
        if (w.length() > 1e-9) {
            const Vector3d unit = w.normalized();
            alpha = std::atan2(Math::dot(unit, (turned * down)[1].xyz()), Math::dot(unit, turned[0].xyz()));
        }
        const double sweep = static_cast<float>(std::min(std::numbers::pi, 5.0 * theta * fade));
        const double beta = alpha + sweep;
        submitArc(M, rho, alpha, beta, stroke, 0);

        const double h = std::min(0.5 * (outer - inner), 0.6 * (outer - inner) * fade);
        const Vector3d tip{rho * std::cos(beta), rho * std::sin(beta), 0.0};
        const Vector3d tangent{-std::sin(beta), std::cos(beta), 0.0};
        const Vector3d radial{std::cos(beta), std::sin(beta), 0.0};
        const double back = static_cast<double>(0.866f) * h;
        const Vector3d b1 = tip - tangent * back - radial * (0.5 * h);
        const Vector3d b2 = tip - tangent * back + radial * (0.5 * h);
        submitLine(Math::transformPoint(M, tip), Math::transformPoint(M, b2), stroke);
        submitLine(Math::transformPoint(M, tip), Math::transformPoint(M, b1), stroke);
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitSceneHierarchyComTrails(const QvSimulationBufferComponent& buffer, QvEntity solver,
                                                     double sceneScale) const {
    const auto& frames = static_cast<const QvBufferComponent&>(buffer);
    if (frames.empty() || !placeable(sceneScale))
        return kSuccess;
    const Matrix4d R = Render::restMatrixOf(solver);
    const std::uint64_t last = std::min(buffer.currentIndex, frames.size() - 1);
    const std::uint64_t first = last - std::min(last, kTrailFrames - 1);
    const double w0 = Util2D::px(1);
    const double w1 = Util2D::px(5);
    const auto sample = buffer.at(buffer.currentIndex);
    std::vector<std::shared_ptr<const QvSimulationSample>> trail;
    trail.reserve(kTrailFrames);
    for (std::uint64_t f = first; f <= last; ++f)
        trail.push_back(buffer.at(f));

    std::vector<Vector3d> points;
    std::vector<double> widths;
    points.reserve(kTrailFrames);
    widths.reserve(kTrailFrames);
    for (const auto& [root, com] : sample->coms) {
        const QvColor* color = colorOf(root);
        if (color == nullptr)
            continue;
        points.clear();
        // A frame before the hierarchy appeared has no record of it and adds no point.
        for (const auto& earlier : trail) {
            const auto found = earlier->coms.find(root);
            if (found != earlier->coms.end())
                points.push_back(Math::transformPoint(R, found->second.com / sceneScale));
        }
        if (points.size() < 2)
            continue;
        widths.clear();
        for (std::size_t i = 0; i < points.size(); ++i)
            widths.push_back(w0 + static_cast<double>(i) / static_cast<double>(points.size() - 1) * (w1 - w0));
        submitPolyLine(points, widths, frontStyle<QvStrokeStyle>(*color, 1.0));
    }
    return kSuccess;
}

} // namespace Quorvel
