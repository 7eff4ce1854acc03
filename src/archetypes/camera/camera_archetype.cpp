/*
 * Creates the camera entity with its records and, when "startState" is evaluated, turns the host's
 * view properties into a target record and a camera record. The work happens on local copies: the
 * host is read, the values are limited, the matrices are derived, and both records are written
 * only at the end. compute fetches those records with get, so they must exist already; create
 * attaches them.
 */
#include "archetypes/camera/camera_archetype.h"

#include "foundation/math/conversions.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "scene/properties/property.h"

#include <quorvel/math/quaternion.h>

#include <algorithm>

namespace Quorvel {

QvEntity QvCamera::create(const std::string& name) const {
    const QvEntity camera = QvKindArchetype<kCamera>::create(name);
    // A camera belongs to no scene.
    QvRegistry.emplace<QvSceneComponent>(camera, QvNull);
    QvRegistry.emplace<QvColorComponent>(camera);
    QvRegistry.emplace<QvCameraComponent>(camera);
    QvRegistry.emplace<QvCameraTargetComponent>(camera);
    return camera;
}

QvStatus QvCamera::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Every value is read before a record is touched: a read may pull other entities, which can add components.
    QvCameraTargetComponent target;
    target.roll = double(host->getAngular(entity, "roll"));
    target.yaw = double(host->getAngular(entity, "yaw"));
    target.pitch = double(host->getAngular(entity, "pitch"));
    target.distance = host->getLinear(entity, "distance");
    target.zoom = host->getScalar(entity, "zoom");
    target.easeFactor = host->getScalar(entity, "easeFactor");
    target.position = host->getLinear3(entity, "position");
    // A distance of 0 becomes 0.01 and one of 20000 becomes 9999, so the camera never sits exactly
    // on its aim point.
    target.easeFactor = std::clamp(target.easeFactor, 0.0, 10.0);
    target.distance = std::clamp(target.distance, 0.01, 9999.0);
    target.zoom = std::clamp(target.zoom, 0.01, 9999.0);

    // A copy, since the host reads below may still pull other entities; fields not assigned here
    // keep their stored values.
    QvCameraComponent camera = QvRegistry.get<QvCameraComponent>(entity);
    camera.fov = double(host->getAngular(entity, "fov"));
    camera.near = host->getLinear(entity, "near");
    camera.far = host->getLinear(entity, "far");
    // Written so that a NaN field of view becomes 0.1 as well.
    if (!(camera.fov > 0.1))
        camera.fov = 0.1;
    camera.near = std::max(camera.near, 0.0);
    camera.far = std::max(camera.far, 1.0);
    camera.orthographic = host->getBoolean(entity, "orthographic");
    // Zero stands for no gate. A negative or NaN aspect ends there too, and overscan is then 1
    // without being read.
    const double aspect = host->getScalar(entity, "aspectRatio");
    camera.aspectRatio = aspect > 0.0 ? aspect : 0.0;
    camera.overscan = camera.aspectRatio > 0.0 ? std::max(host->getScalar(entity, "overscan"), 1.0) : 1.0;

    // The camera takes the target's values at once, so the two records agree after a start state.
    camera.roll = target.roll;
    camera.yaw = target.yaw;
    camera.pitch = target.pitch;
    camera.distance = target.distance;
    camera.zoom = target.zoom;
    camera.position = target.position;

    using Math::Quaterniond;
    using Math::Vector3d;
    // Pitch is applied first, then yaw, then roll. With only a yaw of a quarter turn, a distance
    // of 10 and the aim at the origin, the camera stands at (10, 0, 0).
    const Quaterniond q = Quaterniond::rotation(Math::Rad<double>{camera.roll}, Vector3d::zAxis()) *
                          Quaterniond::rotation(Math::Rad<double>{camera.yaw}, Vector3d::yAxis()) *
                          Quaterniond::rotation(Math::Rad<double>{camera.pitch}, Vector3d::xAxis());
    camera.transform = Math::Matrix4d::translation(camera.position) * Math::toMatrix(q) *
                       Math::Matrix4d::translation({0.0, 0.0, camera.distance});
    camera.viewMatrix = camera.transform.inverted();

    QvRegistry.get<QvCameraTargetComponent>(entity) = target;
    QvRegistry.get<QvCameraComponent>(entity) = camera;
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
