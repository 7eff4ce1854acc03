// The fields of a joint and of a distance constraint's limits as the scene document writes them, and what the
// animation section writes of the limits a sample froze. Their reads have rules of their own (connections, poses
// without scale, lengths read together), so no read sequence lists them.
#pragma once

#include "records/field_table.h"
#include "records/joint.h"

#include <quorvel/joint_records.h>

namespace Quorvel::Fields {

enum class DistanceSequence : std::size_t { kSample };

inline constexpr Texts kDistanceMethodTexts{{{{0, "FromStart"}, {1, "Minimum"}, {2, "Maximum"}, {3, "Custom"}}},
                                            "Unknown"};

namespace JointRows {

using J = QvJointComponent;

inline constexpr std::tuple kJoint{
    constant("enabled", true),
    field("parent", &J::parent).document(),
    field("child", &J::child).document(),
    field("parentFrame", &J::parentFrame).document(),
    field("childFrame", &J::childFrame).document(),
    field("disableCollision", &J::disableCollision).document(),
    field("ignoreMass", &J::ignoreMass).document(),
};

using D = QvDistanceJointComponent;
using enum DistanceSequence;

inline constexpr std::tuple kDistance{
    field("method", &D::method).spelled(kDistanceMethodTexts),
    field("minimum", &D::minimum).document().at(kSample, 1),
    field("maximum", &D::maximum).document().at(kSample, 2),
    field("stiffness", &D::stiffness).document().at(kSample, 4),
    field("damping", &D::damping).document().at(kSample, 5),
    field("tolerance", &D::tolerance).document(),
    field("scale", &D::scale).at(kSample, 3),
};

} // namespace JointRows

} // namespace Quorvel::Fields
