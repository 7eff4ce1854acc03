// The fields of a marker's simulated body, its drive and its joint limits: what the scene document writes of each,
// what the animation section writes of the drive and the limits a sample froze, and what the marker's state
// computations read into the body and the drive.
#pragma once

#include "records/field_table.h"
#include "records/marker_enumerations.h"

#include <quorvel/body_records.h>

namespace Quorvel::Fields {

// The animation section's frozen drive and limits; the marker's initial state's read of the body's settings and its
// runtime state's of the contact gains; the marker's drive read, at both of its states.
enum class BodySequence : std::size_t { kSample, kInitial, kRuntime, kMarkerDrive };

inline constexpr Texts kDensityTexts{
    {{{0, "Off"}, {1, "Cotton"}, {2, "Wood"}, {3, "Flesh"}, {4, "Uranium"}, {5, "BlackHole"}, {6, "Custom"}}},
    "Unknown"};
inline constexpr Texts kFluidShapeTexts{{{{0, "None"}, {1, "Ellipsoid"}, {2, "InertiaBox"}, {3, "Plate"}}}, "Unknown"};

namespace BodyRows {

using R = QvRigidComponent;
using P = QvPropertyType;
using enum BodySequence;

// A negative friction turns the friction bounds inside out: the contacts push instead of holding. The drags and
// lifts and the thickness are never negative either.
inline constexpr std::tuple kRigid{
    field("densityType", &R::densityType)
        .spelled(kDensityTexts)
        .set(static_cast<double>(QvDensityType::kCustom))
        .at(kInitial, 2),
    field("densityCustom", &R::densityCustom).document().gain().at(kInitial, 3),
    field("mass", &R::mass).document(),
    field("friction", &R::friction).document().gain(0.0).at(kInitial, 4),
    field("restitution", &R::restitution).document().gain().at(kInitial, 6),
    field("thickness", &R::thickness).document().finite(0.0).at(kInitial, 7),
    field("ignoreGravity", &R::ignoreGravity).document().boolean().at(kInitial, 8),
    field("ignoreFields", &R::ignoreFields).document().boolean().at(kInitial, 9),
    field("fluidShape", &R::fluidShape).spelled(kFluidShapeTexts).enumeration().at(kInitial, 10),
    field("fluidBluntDrag", &R::fluidBluntDrag).document().finite(0.0).at(kInitial, 11),
    field("fluidSlenderDrag", &R::fluidSlenderDrag).document().finite(0.0).at(kInitial, 12),
    field("fluidAngularDrag", &R::fluidAngularDrag).document().finite(0.0).at(kInitial, 13),
    field("fluidKuttaLift", &R::fluidKuttaLift).document().finite(0.0).at(kInitial, 14),
    field("fluidMagnusLift", &R::fluidMagnusLift).document().finite(0.0).at(kInitial, 15),
    field("fluidStallLift", &R::fluidStallLift).document().finite(0.0).at(kInitial, 16),
    field("collide", &R::collide).document().boolean().at(kInitial, 1),
    field("collisionGroup", &R::collisionGroup).document(),
    field("kinematic", &R::kinematic).document(),
    field("linearDamping", &R::linearDamping).document(),
    field("angularDamping", &R::angularDamping).document(),
    // The solver's iteration counts fit in a byte; compared unsigned, so a negative count becomes the largest.
    field("positionIterations", &R::positionIterations)
        .document()
        .read(P::kInteger, Take::kWrapped)
        .bounded(0.0, 255.0)
        .at(kInitial, 19),
    field("velocityIterations", &R::velocityIterations)
        .document()
        .read(P::kInteger, Take::kWrapped)
        .bounded(0.0, 255.0)
        .at(kInitial, 20),
    field("maxContactImpulse", &R::maxContactImpulse).document().finite().at(kInitial, 21),
    field("maxDepenetrationVelocity", &R::maxDepenetrationVelocity).document().finite().at(kInitial, 22),
    field("sleepThreshold", &R::sleepThreshold).document().finite().at(kInitial, 17),
    field("enableCCD", &R::enableCCD).document(),
    field("angularMass", &R::angularMass).document(),
    field("centerOfMass", &R::centerOfMass).document(),
    // Multiplied with the solver's gains and the body's volume, the gains must leave room in single precision.
    field("contactStiffness", &R::contactStiffness).document().gain().at(kRuntime, 1),
    field("contactDampingRatio", &R::contactDampingRatio).document().gain().at(kRuntime, 2),
    constant("parentRigid", std::int32_t{0}),
    constant("enabled", true),
    field("frictionCombineMode", &R::frictionCombineMode).enumeration().at(kInitial, 5),
    field("wakeCounter", &R::wakeCounter).integer().at(kInitial, 18),
    field("useSceneScaleForThickness", &R::useSceneScaleForThickness).boolean().at(kInitial, 23),
    field("contactCombineMode", &R::contactCombineMode).enumeration().at(kInitial, 24),
    field("contactAccelerationSpring", &R::contactAccelerationSpring).boolean().at(kInitial, 25),
};

using D = QvDriveComponent;

inline constexpr std::tuple kDrive{
    constant("enabled", true),
    field("slerp", &D::slerp)
        .document()
        .from("driveInterpolation")
        .read(P::kEnum, Take::kFlag)
        .at(kSample, 1)
        .at(kMarkerDrive, 1),
    field("linearStiffness", &D::linearStiffness).document().at(kSample, 2),
    field("linearDamping", &D::linearDamping).document().at(kSample, 4),
    field("angularStiffness", &D::angularStiffness).document().at(kSample, 3),
    field("angularDamping", &D::angularDamping).document().at(kSample, 5),
    field("worldspace", &D::worldspace).document(),
    field("linearAmount", &D::linearAmount)
        .document()
        .from("driveLinearAmount")
        .length(P::kScalar3)
        .at(kSample, 6)
        .at(kMarkerDrive, 6),
    field("angularAmountTwist", &D::angularAmountTwist)
        .document()
        .from("driveAngularAmountTwist")
        .finite()
        .at(kSample, 7)
        .at(kMarkerDrive, 3),
    field("angularAmountSwing", &D::angularAmountSwing)
        .document()
        .from("driveAngularAmountSwing")
        .finite()
        .at(kSample, 8)
        .at(kMarkerDrive, 4),
    field("acceleration", &D::acceleration)
        .document()
        .from("driveSpringType")
        .read(P::kEnum, Take::kFlag)
        .at(kSample, 9)
        .at(kMarkerDrive, 2),
    field("target", &D::target).document(),
    field("useTwistSwing", &D::useTwistSwing).boolean().at(kMarkerDrive, 5),
};

using L = QvLimitComponent;

inline constexpr std::tuple kLimit{
    field("enabled", &L::enabled).document(),
    field("x", &L::x).document().at(kSample, 1),
    field("y", &L::y).document().at(kSample, 2),
    field("z", &L::z).document().at(kSample, 3),
    field("twist", &L::twist).document(),
    field("swing1", &L::swing1).document(),
    field("swing2", &L::swing2).document(),
    field("angularStiffness", &L::angularStiffness).document(),
    field("angularDamping", &L::angularDamping).document(),
    field("linearStiffness", &L::linearStiffness).document(),
    field("linearDamping", &L::linearDamping).document(),
};

} // namespace BodyRows

} // namespace Quorvel::Fields
