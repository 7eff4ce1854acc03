// How the renderer draws markers, groups and solvers, and the flag that tells it to rebuild an entity's drawable.
// The renderer defines the fields named reservedN and the inner layout of the drive and limit caches; only their
// defaults are fixed here. The selection writes the highlight and raises the flag with an update signal; the
// renderer refreshes the render drawable of every member of a solver it submits, once per frame.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>
#include <quorvel/values.h>

#include <cstdint>
#include <vector>

struct QvDrawableComponent {
    bool selected{false};
    bool reserved0{false};
    bool reserved1{false};
    // 0 default, 1 wire, 2 constant, 3 shaded, 4 mass, 5 friction, 6 restitution, 7 velocity, 8 contacts,
    // 9 outline, 10 shadow matte, -1 off.
    std::int16_t displayType{3};
    // Multiplies the viewport's draw scale for this entity.
    double scale{1.0};
    bool visible{true};
    QvColor color{0.056f, 1.0f, 0.366f, 1.0f};
};

// Raised when the entity's drawable must be rebuilt.
struct QvDrawableChangedComponent {
    bool value{false};
};

// Per-entity draw state that the renderer consolidates from the entity's drawable and its solver's.
struct QvRenderDrawableComponent {
    bool changed{true};
    // False for display type Off, a hidden drawable or a culled marker.
    bool visible{true};
    bool selected{false};
    // The solver draws limits of selected markers only.
    bool drawLimits{false};
    bool reserved0{false};
    bool reserved1{false};
    // The entity's display type, the solver's where the entity's is 0 (default).
    std::int16_t displayType{0};
};

// The marker's compute sets value from the property "color" and rewrites the other four with their defaults.
struct QvColorComponent {
    QvColor value{0.5f, 0.5f, 0.5f, 1.0f};
    QvColor reserved0{0.5f, 0.5f, 0.5f, 1.0f};
    QvColor reserved1{0.5f, 0.5f, 0.5f, 1.0f};
    QvColor reserved2{0.0f, 0.0f, 0.0f, 1.0f};
    QvColor reserved3{0.5f, 0.5f, 0.5f, 1.0f};
};

// The lines drawn for a solver's force fields.
struct QvFieldsDrawableComponent {
    struct Line {
        std::vector<Quorvel::Math::Vector3<double>> reserved0;
        std::vector<Quorvel::Math::Vector3<double>> reserved1;
    };
    std::vector<Line> lines;
};

// What the renderer draws for a marker's drive; the marker's compute copies drawDrive from the marker's settings.
struct QvDriveDrawableComponent {
    Quorvel::Math::Matrix4<double> reserved0{Quorvel::Math::Matrix4<double>::zero()};
    Quorvel::Math::Matrix4<double> reserved1{Quorvel::Math::Matrix4<double>::zero()};
    double reserved2{1.0};
    double reserved3{1.0};
    std::vector<Quorvel::Math::Vector3<double>> reserved4;
    std::vector<Quorvel::Math::Vector3<double>> reserved5;
    std::vector<Quorvel::Math::Vector3<double>> reserved6;
    std::vector<Quorvel::Math::Vector3<double>> reserved7;
    bool drawDrive{true};
    bool reserved8{true};
};

// What the renderer draws for a marker's limits; the marker's compute copies drawLimit from the marker's settings.
struct QvLimitDrawableComponent {
    Quorvel::Math::Matrix4<double> reserved0;
    double reserved1{0.0};
    bool drawLimit{true};
    bool reserved2{false};
    std::vector<Quorvel::Math::Vector3<double>> reserved3;
    std::vector<Quorvel::Math::Vector3<double>> reserved4;
    QvMeshComponent reserved5;
    QvMeshComponent reserved6;
    QvMeshComponent reserved7;
};

// Marks a marker drawn as a constraint.
struct QvConstraintDrawableComponent {
    bool value{false};
};
