// The fields of the pin and distance constraints' spring settings: what the scene document writes and what their
// state computations read. Each computation reads every value before it fetches a record (a read may pull other
// entities, which can add components), so it reads into a copy and stores the fields it read.
#pragma once

#include "records/constraint_settings.h"
#include "records/field_table.h"

namespace Quorvel::Fields {

enum class PinRead : std::size_t { kInitial, kRuntime };
enum class DistanceRead : std::size_t { kStart, kCurrent };

inline constexpr Texts kUserLocationTexts{{{{0, "Animation"}, {1, "Simulation"}, {2, "Constrained"}}}, "Unknown"};

namespace ConstraintRows {

using Pin = QvPinJointUIComponent;
using P = QvPropertyType;

inline constexpr std::tuple kPin{
    constant("enabled", true),
    field("linearStiffness", &Pin::linearStiffness).document().gain(0.0).at(PinRead::kRuntime, 1),
    field("linearDampingRatio", &Pin::linearDampingRatio).document().gain(0.0).at(PinRead::kRuntime, 2),
    field("angularStiffness", &Pin::angularStiffness).document().gain(0.0).at(PinRead::kRuntime, 3),
    field("angularDampingRatio", &Pin::angularDampingRatio).document().gain(0.0).at(PinRead::kRuntime, 4),
    field("linearStiffnessXYZ", &Pin::linearStiffnessXYZ).document().length(P::kScalar3).at(PinRead::kRuntime, 5),
    field("angularStiffnessSwing", &Pin::angularStiffnessSwing).document().finite().at(PinRead::kRuntime, 6),
    field("angularStiffnessTwist", &Pin::angularStiffnessTwist).document().finite().at(PinRead::kRuntime, 7),
    field("useScale", &Pin::useScale).document().boolean().at(PinRead::kInitial, 2),
    field("userLocation", &Pin::userLocation).spelled(kUserLocationTexts).enumeration().at(PinRead::kInitial, 1),
};

using Distance = QvDistanceJointUIComponent;

// A stiffness of -1 is a rigid constraint; below it there is nothing.
inline constexpr std::tuple kDistance{
    constant("enabled", true),
    field("stiffness", &Distance::stiffness).document().gain(-1.0).at(DistanceRead::kCurrent, 1),
    field("dampingRatio", &Distance::dampingRatio).document().gain(0.0).at(DistanceRead::kCurrent, 2),
    field("useScale", &Distance::useScale).document().boolean().at(DistanceRead::kStart, 1),
    field("useScaleForDistance", &Distance::useScaleForDistance).document().boolean().at(DistanceRead::kStart, 2),
};

} // namespace ConstraintRows

} // namespace Quorvel::Fields
