/*
 * Reads and writes a viewport's records in the registry through its entity handle, and maps
 * between window pixels and world space. computeProjectionMatrix stores the projection, size,
 * position and frustum bounds in the render record; mapTo, mapFrom and mapFromRect then combine
 * that stored projection with the camera's current view matrix. After a change of size, zoom or
 * field of view it therefore has to run again before the mappings agree with the new state. Calls
 * on a handle that is not valid do nothing or return a fallback value.
 */
#include "render/viewport_fn.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frustum.h"
#include "render/render_backend.h"
#include "scene/entity_state.h"
#include "scene/membership.h"
#include "ui/input/window_events.h"

#include <cmath>
#include <limits>

namespace Quorvel {

namespace {

// Kept at namespace scope because getProjectionMatrix returns it by reference.
const Math::Matrix4d kIdentity{};

bool finite(const Math::Vector3d& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The inverse of projection x view for a viewport that can map: a valid handle, a camera record behind its
// "cameraState" and a rectangle of positive size when asked for.
struct Mapping {
    // Both pointers are borrowed from the registry, so a Mapping is used only within the call that
    // filled it.
    const QvViewportComponent* viewport{nullptr};
    const QvCameraComponent* camera{nullptr};
    // Projection times view, from world to clip; mapFrom and mapFromRect invert it themselves.
    Math::Matrix4d clipFromWorld;
};

// On false the mapping may be partly filled and must not be read. mapTo passes needsArea as false
// because it only multiplies by the size, while the two inverse mappings divide by it.
bool mappingOf(QvEntity entity, bool needsArea, Mapping& mapping) {
    if (!QvViewportFn{entity}.isValid())
        return false;
    const QvEntity camera = QvViewportFn{entity}.getCamera();
    if (camera == QvNull || !QvGlobals->valid(camera))
        return false;
    mapping.viewport = &QvGlobals->get<QvViewportComponent>(entity);
    mapping.camera = QvGlobals->try_get<QvCameraComponent>(camera);
    const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(entity);
    if (mapping.camera == nullptr || render == nullptr)
        return false;
    if (needsArea && (mapping.viewport->size[0] <= 0 || mapping.viewport->size[1] <= 0))
        return false;
    mapping.clipFromWorld = render->projection * mapping.camera->viewMatrix;
    return true;
}

Math::Matrix4d projectionOf(const QvCameraComponent& camera, double width, double height) {
    if (camera.orthographic) {
        Math::Matrix4d p = Math::Matrix4d::zero();
        // zoom acts as world units per pixel: 800 pixels at zoom 0.01 show 8 units, so x = 4 lands
        // on the right edge at 1. The camera's near and far are not used in this branch.
        p[0][0] = 2.0 / (width * camera.zoom);
        p[1][1] = 2.0 / (height * camera.zoom);
        // Depth spans 10,000 units on either side of the camera.
        p[2][2] = -0.0001;
        p[3][3] = 1.0;
        return p;
    }
    // A positive aspect ratio on the camera wins over the viewport's shape; zero or less falls
    // back to width / height.
    const double aspect = camera.aspectRatio > 0.0 ? camera.aspectRatio : width / height;
    return Math::Matrix4d::perspectiveProjection(Math::Rad<double>{camera.fov}, aspect, camera.near, camera.far);
}

// An infinite far plane puts the far corners at infinity; the box then holds everything, finitely.
QvBoundingBox frustumBoundsOf(const Math::Matrix4d& projection, const Math::Matrix4d& view) {
    const auto corners = Util3D::GetFrustumCornersWorldSpace2(projection, view);
    for (const Math::Vector3d& corner : corners)
        if (!finite(corner)) {
            const double huge = std::numeric_limits<double>::max();
            return {{-huge, -huge, -huge}, {huge, huge, huge}};
        }
    return Util3D::ComputeAABB2(corners);
}

} // namespace

bool QvViewportFn::isValid() const {
    // A removed (soft-deleted) entity is drawn and mapped no more.
    return Scene::valid(_viewport) && QvGlobals->all_of<QvViewportComponent>(_viewport);
}

Yoga::Node* QvViewportFn::getLayoutNode() const {
    return isValid() ? QvGlobals->get<QvViewportComponent>(_viewport).layoutNode : nullptr;
}

// The cast from void* is unchecked, so the argument has to be a Yoga::Node pointer or null.
void QvViewportFn::setLayoutNode(void* node) const {
    if (isValid())
        QvGlobals->get<QvViewportComponent>(_viewport).layoutNode = static_cast<Yoga::Node*>(node);
}

Math::Vector2i QvViewportFn::getPosition() const {
    return isValid() ? QvGlobals->get<QvViewportComponent>(_viewport).position : Math::Vector2i{0, 0};
}

void QvViewportFn::setPosition(const Math::Vector2i& position) const {
    if (isValid())
        QvGlobals->get<QvViewportComponent>(_viewport).position = position;
}

Math::Vector2i QvViewportFn::getSize() const {
    return isValid() ? QvGlobals->get<QvViewportComponent>(_viewport).size : Math::Vector2i{0, 0};
}

// Stores the size only; the render record keeps its old projection, size and bounds until
// computeProjectionMatrix runs.
void QvViewportFn::setSize(const Math::Vector2i& size) const {
    if (isValid())
        QvGlobals->get<QvViewportComponent>(_viewport).size = size;
}

// Follows the "cameraState" connection, which the mappings use, whereas computeProjectionMatrix
// reads the camera field of the viewport record. The two have to name the same camera for the
// mappings to fit the projection.
QvEntity QvViewportFn::getCamera() const {
    return isValid() ? Scene::getInputConnection(_viewport, "cameraState") : QvNull;
}

QvEntity QvViewportFn::getWindow() const {
    return isValid() ? Scene::getOutputConnection(_viewport, "startState") : QvNull;
}

// The reference leads into the live render record, so its values change with the next
// computeProjectionMatrix; copy the matrix to keep it.
const Math::Matrix4d& QvViewportFn::getProjectionMatrix() const {
    if (!isValid())
        return kIdentity;
    const auto* render = QvGlobals->try_get<QvViewportRenderComponent>(_viewport);
    return render != nullptr ? render->projection : kIdentity;
}

void QvViewportFn::computeProjectionMatrix() const {
    if (!isValid())
        return;
    auto* render = QvGlobals->try_get<QvViewportRenderComponent>(_viewport);
    const auto& viewport = QvGlobals->get<QvViewportComponent>(_viewport);
    if (render == nullptr || viewport.camera == QvNull || !QvGlobals->valid(viewport.camera))
        return;
    const auto* camera = QvGlobals->try_get<QvCameraComponent>(viewport.camera);
    // Windows start at 0 x 0 and a viewport without a layout node takes the whole window: a projection of such a
    // size is not finite, so the last one stands until the viewport has an area.
    if (camera == nullptr || viewport.size[0] < 1 || viewport.size[1] < 1)
        return;

    // An active override replaces the projection alone: the camera is still required, and its view
    // matrix still goes into the frustum bounds.
    const auto* override = QvGlobals->ctx().find<QvRenderOverrideComponent>();
    render->projection = override != nullptr && override->active
                             ? override->projection
                             : projectionOf(*camera, viewport.size[0], viewport.size[1]);
    // Only the render record takes the overriding size. The viewport record stays as it is, and
    // the mappings go on using its rectangle.
    if (Renderer3D::Backend::hasViewportSizeOverride()) {
        render->size = Renderer3D::Backend::getViewportSizeOverride();
        render->position = {0, 0};
    } else {
        render->size = viewport.size;
        render->position = viewport.position;
    }
    if (auto* state = QvGlobals->ctx().find<QvRenderStateComponent>()) {
        render->depthOffset = state->depthOffset;
        // Fills in the window size only while it is still empty, so one already set is kept.
        if (Renderer3D::Backend::hasViewportSizeOverride() && (state->windowWidth < 1 || state->windowHeight < 1)) {
            const Math::Vector2i size = Renderer3D::Backend::getViewportSizeOverride();
            state->windowWidth = size[0];
            state->windowHeight = size[1];
        }
    }
    // Has to follow the assignment of the projection above. The bounds belong to the view matrix
    // of this moment and do not follow a camera that moves later.
    render->frustumBounds = frustumBoundsOf(render->projection, camera->viewMatrix);
}

// Window pixels have y pointing down, hence the flipped sign for y. In an 800 x 600 viewport at
// (100, 50), NDC (0.5, 0.5) gives x = 0.75 * 800 + 100 = 700 and y = 0.25 * 600 + 50 = 200. Points
// outside the view are not clamped. The results for failure, (0, 0), and for w <= 0, (-1, -1), can
// also be real pixel positions.
Math::Vector2d QvViewportFn::mapTo(const Math::Vector3d& world) const {
    Mapping m;
    if (!mappingOf(_viewport, false, m))
        return {0.0, 0.0};
    const Math::Vector4d clip = m.clipFromWorld * Math::Vector4d{world, 1.0};
    if (clip[3] <= 0.0)
        return {-1.0, -1.0};
    const double width = m.viewport->size[0];
    const double height = m.viewport->size[1];
    return {(clip[0] / clip[3] + 1.0) * 0.5 * width + m.viewport->position[0],
            (1.0 - clip[1] / clip[3]) * 0.5 * height + m.viewport->position[1]};
}

QvViewportRay QvViewportFn::mapFrom(const Math::Vector2i& pixel) const {
    Mapping m;
    if (!mappingOf(_viewport, true, m))
        return {};
    const Math::Matrix4d worldFromClip = m.clipFromWorld.inverted();
    // The cast to double comes before the division, which would otherwise drop the fraction. Pixel
    // (700, 200) in the viewport of the mapTo example gives 600 / 800 * 2 - 1 = 0.5 and 1 - 150 /
    // 600 * 2 = 0.5, undoing it.
    const double x = static_cast<double>(pixel[0] - m.viewport->position[0]) / m.viewport->size[0] * 2.0 - 1.0;
    const double y = 1.0 - static_cast<double>(pixel[1] - m.viewport->position[1]) / m.viewport->size[1] * 2.0;
    const Math::Vector4d nearPoint = worldFromClip * Math::Vector4d{x, y, -1.0, 1.0};
    const Math::Vector4d farPoint = worldFromClip * Math::Vector4d{x, y, 1.0, 1.0};
    // A w of 0 is a point at infinity, so a default ray is returned instead of dividing.
    if (nearPoint[3] == 0.0 || farPoint[3] == 0.0)
        return {};
    QvViewportRay ray;
    ray.origin = nearPoint.xyz() / nearPoint[3];
    // Orthographic rays are parallel, so the direction comes from the camera's own -Z axis and is
    // the same for every pixel. With the matrix of projectionOf the origin lies 10,000 units
    // behind the camera, as depth -1 is there.
    ray.direction = m.camera->orthographic ? m.camera->transform.transformVector({0.0, 0.0, -1.0}).normalized()
                                           : (farPoint.xyz() / farPoint[3] - ray.origin).normalized();
    // Catches what a projection that cannot be inverted or a zero-length direction would leave
    // behind.
    if (!finite(ray.origin) || !finite(ray.direction))
        return {};
    return ray;
}

// Returns either eight points or none: a rectangle without width or height, or a single corner
// that cannot be mapped, empties the result.
std::vector<Math::Vector3d> QvViewportFn::mapFromRect(const Math::Vector2d& first, const Math::Vector2d& second) const {
    Mapping m;
    if (!mappingOf(_viewport, true, m) || first[0] == second[0] || first[1] == second[1])
        return {};
    const Math::Matrix4d worldFromClip = m.clipFromWorld.inverted();
    const double width = m.viewport->size[0];
    const double height = m.viewport->size[1];
    const auto ndcX = [&](double x) { return 2.0 * (x - m.viewport->position[0]) / width - 1.0; };
    const auto ndcY = [&](double y) { return 1.0 - 2.0 * (y - m.viewport->position[1]) / height; };
    // The corners go row by row, not around the outline, and are not sorted: swapping first and
    // second reverses their order.
    const Math::Vector2d corners[4] = {{ndcX(first[0]), ndcY(first[1])},
                                       {ndcX(second[0]), ndcY(first[1])},
                                       {ndcX(first[0]), ndcY(second[1])},
                                       {ndcX(second[0]), ndcY(second[1])}};
    std::vector<Math::Vector3d> points;
    points.reserve(8);
    // The four points at depth -1 come first, then the four at depth 1, so point i and point i + 4
    // share a corner.
    for (const double depth : {-1.0, 1.0})
        for (const Math::Vector2d& corner : corners) {
            const Math::Vector4d p = worldFromClip * Math::Vector4d{corner[0], corner[1], depth, 1.0};
            if (p[3] == 0.0)
                return {};
            const Math::Vector3d point = p.xyz() / p[3];
            if (!finite(point))
                return {};
            points.push_back(point);
        }
    return points;
}

void QvViewportFn::setFocus() const {
    if (!isValid())
        return;
    // The windows are updated before the event goes out, so a handler reading focusedViewport
    // finds the new one. The event is emitted even when no window was found.
    for (const QvEntity window : Scene::findMemberOf(_viewport, kWindow))
        if (auto* record = QvGlobals->try_get<QvWindowComponent>(window))
            record->focusedViewport = _viewport;
    QvWindowEvent event;
    event.type = "FOCUS";
    // Built, then moved in: GCC 12 at -O3 takes the copy of a two-letter literal for a read past its end.
    event.value = std::string{"IN"};
    event.device = "VIEWPORT";
    event.viewportEntity = _viewport;
    KeyboardInput::emitWindowEvent(event);
}

} // namespace Quorvel
