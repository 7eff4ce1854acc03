/*
 * Tests numbers component by component, stopping at the first bad one, and logs what a caller
 * turned away.
 */
#include "physics/bullet/finite_checks.h"

#include "foundation/logging.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <cmath>

namespace Quorvel {

bool isFinite(const Math::Matrix4<double>& m) {
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

bool isFinite(const Math::Vector3<double>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool isFinite(const btTransform& t) {
    // The basis is judged through the quaternion computed from its elements, so a bad element
    // shows up there.
    const btQuaternion q = t.getRotation();
    const btVector3& o = t.getOrigin();
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w()) &&
           std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z());
}

bool isBounded(double value) {
    // The bound is inclusive and ignores sign: -1e12 passes, 2e12 does not.
    return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude;
}

bool isBounded(const Math::Vector3<double>& v) {
    return isBounded(v[0]) && isBounded(v[1]) && isBounded(v[2]);
}

// Only logs: the caller must itself skip or replace the value, as updateRigids does by keeping the
// old damping.
void refuse(QvEntity entity, std::string_view what) {
    Logging::get(QvLoggingName::kPhysicsSystem)->warn("Ignored {} of {} that is not a finite number", what,
                                                      fmt::streamed(entity));
}

} // namespace Quorvel
