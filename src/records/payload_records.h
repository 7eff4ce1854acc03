// The packed, immutable form of a sample that a buffer keeps per frame. A payload and every table in it are built
// once and never changed, and are held through shared references to constant objects, so that any number of
// frames and payloads (and threads) share one table; the last reference frees it. A missing table is an empty
// reference. Key lists are sorted ascending as unsigned 32-bit values, and equal lists within a chain of frames are
// one object, so that comparing keys is comparing pointers.
//
// Every fixed-size value here is compared byte for byte when a new frame is packed against the one before, so no
// byte of them is left to alignment: the gaps are named paddingN fields, zero however the value was made.
#pragma once

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using QvKeyList = std::vector<QvEntity>;
using QvSharedKeys = std::shared_ptr<const QvKeyList>;

// One component table: values[i] is the record of keys[i].
template <class Record> struct QvPackedTable {
    QvSharedKeys keys;
    std::vector<Record> values;
};

// A transform record that is a pure rotation and translation, in single precision.
struct QvPackedPose {
    std::array<float, 3> translation{};
    // A unit quaternion x, y, z, w.
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

struct QvPackedMotion {
    std::array<float, 3> linearVelocity{};
    std::array<float, 3> angularVelocity{};
    std::array<float, 6> motionExtras{};
};

struct QvPackedTransforms {
    QvSharedKeys keys;
    // One per key; at a position held in records, the initial pose.
    std::vector<QvPackedPose> poses;
    // Empty when no record of the table moves, else one per key.
    std::vector<QvPackedMotion> motions;
    // The records that could not be kept compact, by ascending position in keys, bit for bit.
    std::vector<std::pair<std::uint32_t, Quorvel::QvTransformComponent>> records;
};

struct QvPackedContactPoint {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 3> impulse{};
    std::uint16_t reserved{0};
    // The low eight bits of the record's flags.
    std::uint8_t flags{0};
    std::uint8_t padding0{0};
};

struct QvPackedContacts {
    QvSharedKeys keys;
    // The point count of each key, at most 65535; empty when no key has a point.
    std::vector<std::uint16_t> counts;
    // The keys' points one list after another, in key order.
    std::vector<QvPackedContactPoint> points;
};

using QvFieldTable = Quorvel::QvSampleTable<QvFieldComponent>;
using QvClusterTable = Quorvel::QvSampleTable<Quorvel::QvClusterTransformSample>;

struct QvAnimationPayload {
    std::shared_ptr<const QvPackedTransforms> transforms;
    std::shared_ptr<const QvPackedTable<QvRigidComponent>> rigids;
    std::shared_ptr<const QvPackedTable<QvDriveComponent>> drives;
    std::shared_ptr<const QvPackedTable<QvLimitComponent>> limits;
    std::shared_ptr<const QvPackedTable<QvFixedJointComponent>> fixedJoints;
    std::shared_ptr<const QvPackedTable<QvDistanceJointComponent>> distanceJoints;
    std::shared_ptr<const QvPackedTable<QvJointAnimation>> jointAnimations;
    // Whole tables: the field table because its records hold lists, the cluster table because it is never shared.
    std::shared_ptr<const QvFieldTable> fields;
    std::shared_ptr<const QvClusterTable> clusterTransforms;
};

struct QvSimulationPayload {
    std::shared_ptr<const QvPackedTransforms> transforms;
    std::shared_ptr<const QvPackedTable<Quorvel::QvRigidStateComponent>> rigidStates;
    std::shared_ptr<const QvPackedContacts> contacts;
    std::shared_ptr<const QvPackedContacts> restingContacts;
    std::shared_ptr<const QvPackedTable<QvComComponent>> coms;
    std::shared_ptr<const QvClusterTable> clusterTransforms;
};

// Plain: packed output tables. Derived: no tables, only what blending the frame takes, expanded on unpacking.
struct QvOutputPayload {
    bool derived{false};
    std::shared_ptr<const QvPackedTransforms> transforms;
    std::shared_ptr<const QvClusterTable> clusterTransforms;
    float blendFactor{1.0f};
    std::shared_ptr<const QvSimulationPayload> simulation;
    std::shared_ptr<const QvSimulationPayload> previousSimulation;
    // Kept only when blendFactor is below 1.
    std::shared_ptr<const QvAnimationPayload> animation;
};
