// The records of a marker's simulated body that animation samples freeze per frame: its rigid-body settings, its
// pose-matching drive, its joint limits and the points where force fields act. They are registry components of the
// marker too; a sample holds copies of them as they were when the frame was fetched.
//
// Packing compares arrays of the fixed-size records byte for byte, so every byte of them belongs to a field: the
// gaps that alignment would leave are named paddingN fields, zero in every record however it was made or copied.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The settings of the simulated body; the physics backend writes mass, inertia and centre of mass back once the body
// exists.
struct QvRigidComponent {
    float mass{0.0f};
    float friction{0.8f};
    float restitution{0.1f};
    float contactStiffness{1.0f};
    float contactDampingRatio{1.0f};
    bool contactAccelerationSpring{true};
    std::uint8_t padding0[3]{};
    // Material combine modes: 0 average, 1 min, 2 multiply, 3 max.
    std::int32_t contactCombineMode{2};
    std::int32_t frictionCombineMode{2};
    // Never negative.
    float thickness{0.02f};
    std::int16_t reserved0{0};
    std::uint8_t padding1[2]{};
    // Display statistics in 0..1 over the solver's markers.
    float normalisedMass{1.0f};
    float normalisedFriction{1.0f};
    float normalisedRestitution{1.0f};
    bool ignoreGravity{false};
    bool ignoreFields{false};
    // 0 none, 1 ellipsoid, 2 inertia box, 3 plate.
    std::int16_t fluidShape{1};
    // Each never negative.
    float fluidBluntDrag{0.5f};
    float fluidSlenderDrag{0.25f};
    float fluidAngularDrag{1.5f};
    float fluidKuttaLift{1.0f};
    float fluidMagnusLift{1.0f};
    float fluidStallLift{1.6f};
    bool collide{true};
    bool kinematic{false};
    bool reserved1{true};
    std::uint8_t padding2[1]{};
    float linearDamping{0.5f};
    float angularDamping{1.0f};
    // At most 255 each.
    std::uint32_t positionIterations{8};
    std::uint32_t velocityIterations{1};
    // Negative means no limit.
    float maxContactImpulse{-1.0f};
    float maxDepenetrationVelocity{-1.0f};
    std::int32_t wakeCounter{0};
    float sleepThreshold{0.000005f};
    bool enableCCD{false};
    std::uint8_t padding3[3]{};
    // The principal axes of inertia and the diagonal inertia about them.
    Quorvel::Math::Quaternion<double> inertiaRotation;
    Quorvel::Math::Vector3<double> angularMass{1.0, 1.0, 1.0};
    // In the body's frame.
    Quorvel::Math::Vector3<double> centerOfMass;
    // 0 off, 1 cotton, 2 wood, 3 flesh, 4 uranium, 5 black hole, 6 custom.
    std::int16_t densityType{3};
    std::uint8_t padding4[2]{};
    // The density of preset 6.
    float densityCustom{1.0f};
    // -1 means none.
    std::int32_t collisionGroup{-1};
    // Thickness is multiplied by the solver's scene scale.
    bool useSceneScaleForThickness{true};
    std::uint8_t padding5[3]{};
};

// The drive that pulls the body towards its animated pose.
struct QvDriveComponent {
    // The angular drive interpolates spherically.
    bool slerp{false};
    std::uint8_t padding0[3]{};
    float linearStiffness{10000.0f};
    float linearDamping{1000.0f};
    float angularStiffness{100000.0f};
    float angularDamping{10000.0f};
    // Per-axis share of the linear drive.
    Quorvel::Math::Vector3<float> linearAmount{1.0f, 1.0f, 1.0f};
    float angularAmountTwist{1.0f};
    float angularAmountSwing{1.0f};
    // The drive acts as an acceleration spring.
    bool acceleration{true};
    // The target is a world-space pose.
    bool worldspace{false};
    std::uint8_t padding1[2]{};
    // Negative means the force is not limited; never applied as a negative force.
    float linearForceLimit{-1.0f};
    float angularForceLimit{-1.0f};
    std::uint8_t padding2[4]{};
    Quorvel::Math::Matrix4<double> target;
    // Twist and swing drives instead of one angular drive.
    bool useTwistSwing{true};
    std::uint8_t padding3[7]{};
};

// Joint limits. Linear limits: negative locks the axis, zero leaves it free, positive limits it to that distance.
// Angular limits are radians.
struct QvLimitComponent {
    // Set when the marker has a valid parent.
    bool enabled{false};
    bool autoOrient{false};
    std::uint8_t padding0[2]{};
    std::int32_t limitMode{0};
    float x{-1.0f};
    float y{-1.0f};
    float z{-1.0f};
    float twist{-1.0f};
    float swing1{-1.0f};
    float swing2{-1.0f};
    float angularStiffness{1000000.0f};
    float angularDamping{10000.0f};
    float linearStiffness{1000000.0f};
    float linearDamping{10000.0f};
    // Read by the animation fetch and the joint set-up.
    float reserved0{-1.0f};
    float reserved1{0.0f};
};

// A point where force fields act, in the body's frame, and the force acting there.
struct QvFieldForce {
    Quorvel::Math::Vector3<double> position;
    Quorvel::Math::Vector3<double> force;
};

// How force fields sample the body. With fieldCentroids 0 (centre of mass) the physics update moves the first
// centroid to the rigid body's centre of mass; 1 samples the volume.
struct QvFieldComponent {
    bool active{false};
    std::vector<QvFieldForce> centroids;
    std::int32_t fieldSeed{1515};
    std::int16_t fieldCentroids{1};

    // Every member equal, the centroids compared byte for byte: the test by which packing shares a field table.
    bool operator==(const QvFieldComponent& other) const {
        return active == other.active && fieldSeed == other.fieldSeed && fieldCentroids == other.fieldCentroids &&
               centroids.size() == other.centroids.size() &&
               (centroids.empty() ||
                std::memcmp(centroids.data(), other.centroids.data(), centroids.size() * sizeof(QvFieldForce)) == 0);
    }
};
