// A marker's and a group's settings as the user gave them, before the solver's and the group's multipliers apply,
// and the small records that markers, groups and characters carry besides. Defaults matter for entities whose
// compute has not run yet and for the legacy scene writer. Fields named reservedN keep a place whose meaning no
// operation settles; they keep their widths and defaults.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <cstdint>
#include <string>
#include <vector>

struct QvMarkerUIComponent {
    bool reserved0{true};
    // Never below 0.01.
    float mass{1.0f};
    // Each component never below 0.001.
    Quorvel::Math::Vector3<double> angularMass{1.0, 1.0, 1.0};
    Quorvel::Math::Vector3<double> centerOfMass;
    // The body starts asleep.
    bool asleep{false};
    bool reserved1{false};
    // A tapered capsule takes its end radius from the child marker.
    bool shapeRadiusEndFromChild{true};
    // Multiplied into the rigid body's damping.
    float airDensity{-1.0f};
    // Stored clamped to -1 (any negative) .. 255.
    std::int32_t collisionGroup{0};
    // Joint frames without scale, in the parent's and in the marker's space.
    Quorvel::Math::Matrix4<double> parentFrame;
    Quorvel::Math::Matrix4<double> childFrame;
    float limitStiffness{1.0f};
    float limitDampingRatio{1.0f};
    // From here to useRootStiffness, what the groups pass reads of every marker on every frame, kept together so
    // that it reaches one or two cache lines of the record rather than three.
    // QvBehaviour.
    std::int16_t inputType{0};
    // QvMotion.
    std::int16_t linearMotion{0};
    float linearStiffness{1.0f};
    float angularStiffness{1.0f};
    float linearDampingRatio{1.0f};
    float angularDampingRatio{1.0f};
    bool useStrength{false};
    // A root marker keeps a drive to the world.
    bool useRootStiffness{false};
    // Single-precision values; the rigid body's damping is airDensity times these.
    double linearDamping{1.0};
    double angularDamping{1.0};
    // The drawing scale of limits and drives.
    double drawScale{1.0};
    bool drawLimit{true};
    bool drawDrive{true};
    bool recordTranslation{true};
    bool recordRotation{true};
    bool useLinearAngularStiffness{false};
    // Host paths.
    std::string inputGeometryPath;
    Quorvel::Math::Matrix4<double> inputGeometryMatrix;
    std::string sourceTransform;
    std::vector<std::string> destinationTransforms;
    std::vector<double> reserved2;
    float driveStiffness{1.0f};
    float driveDampingRatio{1.0f};
    // The blend of the custom drive space.
    float driveSpaceCustom{0.0f};
    float reserved3{1.0f};
    float reserved4{1.0f};
    float driveRelativeLinearStiffness{1.0f};
    float driveRelativeLinearDampingRatio{1.0f};
    float driveAbsoluteLinear{1.0f};
    float driveAbsoluteAngular{1.0f};
    // QvDriveSpace.
    std::int16_t driveSpace{0};
};

// Inherited by the markers whose inputType or linearMotion is kInherit.
struct QvGroupUIComponent {
    // QvBehaviour.
    std::int16_t inputType{0};
    // QvDriveSpace: 1 relative, 2 absolute, anything else custom.
    std::int16_t driveSpace{1};
    // Members collide with each other.
    bool selfCollide{false};
    bool disabledGroupDisablesMarkers{false};
    float stiffness{1.0f};
    float dampingRatio{1.0f};
    float reserved0{1.0f};
    float reserved1{1.0f};
    float driveSpaceCustom{1.0f};
    // QvMotion of the members' linear axes.
    std::int16_t linearMotion{0};
    float driveRelativeLinearStiffness{1.0f};
    float driveRelativeLinearDampingRatio{1.0f};
    bool useLinearAngularStiffness{false};
    // Used when useLinearAngularStiffness is set.
    float linearStiffness{1.0f};
    float angularStiffness{1.0f};
    float linearDampingRatio{1.0f};
    float angularDampingRatio{1.0f};
};

// Limit settings of markers and pin constraints that no solver step reads.
struct QvLimitUIComponent {
    float reserved0{0.0f};
    float reserved1{1.0f};
    float reserved2{0.0f};
    float reserved3{1.0f};
    float reserved4{1.0f};
    float reserved5{0.0f};
    float reserved6{0.0f};
    float reserved7{1.0f};
};

// Where the marker's degrees of freedom lie in its character's multibody model; the multibody system fills it.
struct QvDofIndicesComponent {
    std::vector<int> reserved0;
    std::vector<int> reserved1;
};

// On groups and characters.
struct QvArticulationComponent {
    bool reserved0{false};
    std::int16_t reserved1{2};
};
