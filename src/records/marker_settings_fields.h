// The fields of a marker's and a group's settings: what the scene document writes and what the marker's initial
// and runtime states and the group's start state read. The marker's initial state reads the settings first and the
// behaviour and drive settings later, without the linear motion; its runtime state reads those with the linear
// motion.
#pragma once

#include "records/field_table.h"
#include "records/marker_clamps.h"
#include "records/marker_settings.h"

namespace Quorvel::Fields {

// Describes the members of the marker and group settings as constexpr rows, so that a name, its
// member, its spelling in the scene document and the check on its value stand in one place. A row
// joins a state read through `at`, which gives the read and the position in it, independent of row
// order. Positions run without gap or repeat from 1: to 18 in kSettings, 8 in kMotion and 9 in
// kRuntime. A field may sit at different positions: airDensity is 2 in kMotion but 3 in kRuntime,
// where linearMotion takes 2.
enum class MarkerRead : std::size_t { kSettings, kMotion, kRuntime };
// Groups have a single read. It is a separate type because kStart and MarkerRead's kSettings both
// have the value 0; the group rows qualify it in full, since the `using enum` below brings in only
// the marker's names.
enum class GroupRead : std::size_t { kStart };

// Shared by marker and group rows. The pairs skip 1 and 3; the trailing text has no number and
// covers whatever the pairs leave out, so an inputType of 3 is spelled "Drive".
inline constexpr Texts kInputTypeTexts{{{{0, "Inherit"}, {2, "Kinematic"}, {4, "Mixed"}}}, "Drive"};
// Inherit is -1 here, not 0 as in the input types: a zero means "Locked", so a zeroed linearMotion
// does not inherit. Values outside the three pairs, such as 2, are spelled "Free".
inline constexpr Texts kMotionTexts{{{{-1, "Inherit"}, {0, "Locked"}, {1, "Limited"}}}, "Free"};
// Here 0 does mean "Inherit", and a value past 2 is spelled "Custom".
inline constexpr Texts kMarkerDriveSpaceTexts{{{{0, "Inherit"}, {1, "Relative"}, {2, "Absolute"}}}, "Custom"};
// Kept apart from the marker's texts because it has no "Inherit" pair: the same 0 that a marker
// spells "Inherit" comes out as "Custom" for a group, while 1 and 2 agree in both.
inline constexpr Texts kGroupDriveSpaceTexts{{{{1, "Relative"}, {2, "Absolute"}}}, "Custom"};

namespace MarkerSettingsRows {

using M = QvMarkerUIComponent;
using P = QvPropertyType;
using enum MarkerRead;

// A gain or a mass, multiplied with the solver's gains and the body's volume, must leave room in single precision.
inline constexpr std::tuple kMarker{
    constant("enabled", true),
    field("inputType", &M::inputType).spelled(kInputTypeTexts).enumeration().at(kMotion, 1).at(kRuntime, 1),
    field("driveSpace", &M::driveSpace).spelled(kMarkerDriveSpaceTexts),
    field("mass", &M::mass).document().gain(MarkerClamps::kMinimumMass).at(kSettings, 10),
    field("angularMass", &M::angularMass).document().length(P::kScalar3).at(kSettings, 13),
    field("centerOfMass", &M::centerOfMass).document().length(P::kScalar3).at(kSettings, 12),
    field("airDensity", &M::airDensity).document().finite().at(kMotion, 2).at(kRuntime, 3),
    field("collisionGroup", &M::collisionGroup).document().integer().at(kSettings, 6),
    field("parentFrame", &M::parentFrame).document(),
    field("childFrame", &M::childFrame).document(),
    field("limitStiffness", &M::limitStiffness).document().gain(0.0).at(kSettings, 1),
    field("limitDampingRatio", &M::limitDampingRatio).document().gain(0.0).at(kSettings, 2),
    field("linearMotion", &M::linearMotion).spelled(kMotionTexts).enumeration().at(kSettings, 3).at(kRuntime, 2),
    field("driveRelativeLinearStiffness", &M::driveRelativeLinearStiffness).document(),
    field("driveRelativeLinearDampingRatio", &M::driveRelativeLinearDampingRatio).document(),
    field("driveStiffness", &M::driveStiffness).document(),
    field("driveDampingRatio", &M::driveDampingRatio).document(),
    field("driveSpaceCustom", &M::driveSpaceCustom).document(),
    field("driveAbsoluteLinear", &M::driveAbsoluteLinear).document(),
    field("driveAbsoluteAngular", &M::driveAbsoluteAngular).document(),
    field("drawScale", &M::drawScale).document().length(P::kScalar).at(kSettings, 9),
    field("drawLimit", &M::drawLimit).document().boolean().at(kSettings, 7),
    field("drawDrive", &M::drawDrive).document().boolean().at(kSettings, 8),
    field("inputGeometryPath", &M::inputGeometryPath).document(),
    field("inputGeometryMatrix", &M::inputGeometryMatrix).document().read(P::kMatrix4, Take::kPose).at(kSettings, 18),
    field("sourceTransform", &M::sourceTransform).document(),
    field("destinationTransforms", &M::destinationTransforms).document(),
    field("linearStiffness", &M::linearStiffness).document().gain(0.0).at(kMotion, 3).at(kRuntime, 4),
    field("linearDampingRatio", &M::linearDampingRatio).document().gain(0.0).at(kMotion, 4).at(kRuntime, 5),
    field("angularStiffness", &M::angularStiffness).document().gain(0.0).at(kMotion, 5).at(kRuntime, 6),
    field("angularDampingRatio", &M::angularDampingRatio).document().gain(0.0).at(kMotion, 6).at(kRuntime, 7),
    field("useLinearAngularStiffness", &M::useLinearAngularStiffness).document().boolean().at(kSettings, 4),
    field("useRootStiffness", &M::useRootStiffness).document().boolean().at(kSettings, 16),
    field("useStrength", &M::useStrength).boolean().at(kSettings, 5),
    field("asleep", &M::asleep).boolean().at(kSettings, 11),
    field("recordTranslation", &M::recordTranslation).boolean().at(kSettings, 14),
    field("recordRotation", &M::recordRotation).boolean().at(kSettings, 15),
    field("shapeRadiusEndFromChild", &M::shapeRadiusEndFromChild).boolean().at(kSettings, 17),
    // Single-precision values, multiplied with the air density into the body's damping.
    field("linearDamping", &M::linearDamping).gain(0.0).at(kMotion, 7).at(kRuntime, 8),
    field("angularDamping", &M::angularDamping).gain(0.0).at(kMotion, 8).at(kRuntime, 9),
};

using G = QvGroupUIComponent;

// The start read takes the eight rows with an `at`, numbered 1 to 8 without gap or repeat, in that
// order and not in row order: useLinearAngularStiffness stands near the end but is read second,
// right after selfCollide. A row added to the read needs a number of its own. Rows without `at`,
// such as stiffness and dampingRatio, take no part in it; the angular gains it reads are
// angularStiffness at 7 and angularDampingRatio at 8.
inline constexpr std::tuple kGroup{
    field("selfCollide", &G::selfCollide).document().boolean().at(GroupRead::kStart, 1),
    field("inputType", &G::inputType).spelled(kInputTypeTexts).enumeration().at(GroupRead::kStart, 3),
    field("linearMotion", &G::linearMotion).spelled(kMotionTexts).enumeration().at(GroupRead::kStart, 4),
    field("driveRelativeLinearStiffness", &G::driveRelativeLinearStiffness).document(),
    field("driveRelativeLinearDampingRatio", &G::driveRelativeLinearDampingRatio).document(),
    field("driveSpace", &G::driveSpace).spelled(kGroupDriveSpaceTexts),
    field("stiffness", &G::stiffness).document(),
    field("dampingRatio", &G::dampingRatio).document(),
    field("driveSpaceCustom", &G::driveSpaceCustom).document(),
    field("linearStiffness", &G::linearStiffness).document().gain(0.0).at(GroupRead::kStart, 5),
    field("linearDampingRatio", &G::linearDampingRatio).document().gain(0.0).at(GroupRead::kStart, 6),
    field("angularStiffness", &G::angularStiffness).document().gain(0.0).at(GroupRead::kStart, 7),
    field("angularDampingRatio", &G::angularDampingRatio).document().gain(0.0).at(GroupRead::kStart, 8),
    field("useLinearAngularStiffness", &G::useLinearAngularStiffness).document().boolean().at(GroupRead::kStart, 2),
    field("disabledGroupDisablesMarkers", &G::disabledGroupDisablesMarkers).document(),
    constant("enabled", true),
};

} // namespace MarkerSettingsRows

} // namespace Quorvel::Fields
