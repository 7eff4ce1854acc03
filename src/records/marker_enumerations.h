// The enumerations of marker, group and body settings. Components store them in 16-bit integer fields, so the
// enumerations are scoped and 16 bits wide, and a field is compared with a cast; values outside a list can occur
// in a field (a host may write any number) and mean "Unknown".
#pragma once

#include <cstdint>

// A marker's or group's input type. No entity takes the value 1.
enum class QvBehaviour : std::int16_t {
    kInherit = 0,
    kKinematic = 2,
    kDynamic = 3,
    kMixed = 4,
};

// The motion of a joint's linear axes.
enum class QvMotion : std::int16_t {
    kInherit = -1,
    kLocked = 0,
    kLimited = 1,
    kFree = 2,
};

// The collision shape.
enum class QvGeometryType : std::int16_t {
    kBox = 0,
    kSphere = 1,
    kCapsule = 2,
    kCylinder = 3,
    kConvexHull = 4,
    kMesh = 4,
    kPlane = 5,
    kTaperedCapsule = 6,
    kCSphere = 7,
};

// The space a drive's target is taken in; the group never uses kInherit.
enum class QvDriveSpace : std::int16_t {
    kInherit = 0,
    kRelative = 1,
    kAbsolute = 2,
    kCustom = 3,
};

// Density presets; kCustom takes the rigid body's densityCustom.
enum class QvDensityType : std::int16_t {
    kOff = 0,
    kCotton = 1,
    kWood = 2,
    kFlesh = 3,
    kUranium = 4,
    kBlackHole = 5,
    kCustom = 6,
};

// The shape fluid forces are computed on.
enum class QvFluidShape : std::int16_t {
    kNone = 0,
    kEllipsoid = 1,
    kInertiaBox = 2,
    kPlate = 3,
};

// How two materials' coefficients combine, as the physics engine does it. Stored in 32 bits.
enum class QvCombineMode : std::int32_t {
    kAverage = 0,
    kMin = 1,
    kMultiply = 2,
    kMax = 3,
};

// Where force fields act on a body.
enum class QvFieldCentroids : std::int16_t {
    kCenterOfMass = 0,
    kVolumetric = 1,
};

// How a mesh shape is split into convex pieces.
enum class QvConvexDecomposition : std::int16_t {
    kOff = 0,
    kMeshIslands = 1,
    kAutomatic = 2,
};
