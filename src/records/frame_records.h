// The frame records the render driver prepares for the GPU passes of one viewport: the matrices, the render options
// with their defaults, the lighting terms, the sorted and instanced draw input per layer, and what the driver keeps
// between frames. One set exists; it always describes the viewport prepared last. Instance and ViewportData are
// uploaded to GPU buffers as they stand, so their layouts are fixed below.
#pragma once

#include "records/draw_list_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Positions and normals of one mesh vertex; what the other fields carry depends on the kind of mesh (limit and line
// meshes put colours into them). Bound as a vertex buffer of stride 48.
struct Vertex {
    Quorvel::Math::Vector3f position{0.0f, 0.0f, 0.0f};
    Quorvel::Math::Vector3f normal{0.0f, 0.0f, 0.0f};
    Quorvel::Math::Vector3f smoothNormalA{0.0f, 0.0f, 0.0f};
    Quorvel::Math::Vector3f smoothNormalB{0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(Vertex) == 48 && offsetof(Vertex, normal) == 12 && offsetof(Vertex, smoothNormalA) == 24 &&
              offsetof(Vertex, smoothNormalB) == 36);

// One mesh's data; indices count from the mesh's own first vertex.
struct VertexBufferData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

enum QvShadowMode : std::uint16_t {
    kShadowsOff = 0,
    kShadowMaps = 1,
    kRaytraced = 2,
    kRaytracedSoft = 3,
};

enum QvMultisampleMode : std::uint16_t {
    kMultisampleOff = 0,
    kMultisample2x = 1,
    kMultisample4x = 2,
    kMultisample8x = 3,
    kMultisample16x = 4,
};

namespace Quorvel::Renderer3D::Backend {

// One drawn copy of a mesh, read by the shaders as { mat4x4f model; vec4f color; vec4i padding }, the padding's
// first two values being the pixel shift of a thick line's copy.
struct Instance {
    Math::Matrix4<float> model;
    QvColor color{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t offsetX{0};
    std::int32_t offsetY{0};
    std::int32_t reserved[2]{0, 0};
};
static_assert(sizeof(Math::Matrix4<float>) == 64);
static_assert(sizeof(Instance) == 96 && offsetof(Instance, color) == 64 && offsetof(Instance, offsetX) == 80 &&
              offsetof(Instance, offsetY) == 84 && offsetof(Instance, reserved) == 88);

// One instanced draw of one mesh: instances firstInstance onwards, grouped by (meshIndex, lineFlag).
struct DrawCommand {
    std::int32_t meshIndex{-1};
    std::int32_t instanceCount{0};
    std::int32_t firstInstance{0};
    std::int16_t lineFlag{0};

    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

struct DrawInfo {
    std::vector<RenderItem> renderItems;
    std::vector<DrawCommand> drawCommands;
    std::vector<Instance> instances;
};

struct LayerRenderData {
    DrawInfo immediateFilledOpaque;
    DrawInfo immediateFilledTransparent;
    DrawInfo wireframe;
    // Alpha 1 or more.
    std::vector<Line> lines;
    std::vector<Line> transparentLines;
    std::vector<Vertex> lineVertices;
    std::vector<std::uint32_t> lineIndices;
    std::vector<Vertex> transparentLineVertices;
    std::vector<std::uint32_t> transparentLineIndices;

    // Empties every vector and keeps its storage.
    void Reset();
};

struct RenderData {
    std::vector<std::vector<RenderItem>> shadowMapCascadeItems;
    // kBehind, kInside, kFront in that order.
    std::array<LayerRenderData, 3> layers;
};

struct ViewportData {
    QvEntity entity{0};
    Math::Matrix4<float> viewProjection;
    // WebGPU clip space: depth 0 to w.
    Math::Matrix4<float> projection;
    Math::Matrix4<float> view;
    Math::Matrix4<float> inverseViewProjection;
    Math::Matrix4<float> inverseProjection;
    Math::Matrix4<float> inverseView;
    // Width, height in pixels, then width and height over the render target's.
    std::array<float, 4> viewport{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 2> renderTargetSize{0.0f, 0.0f};
    float depthOffset{0.0f};
    std::uint32_t reserved{0};
};
static_assert(offsetof(ViewportData, viewProjection) == 4 && offsetof(ViewportData, viewport) == 388 &&
              offsetof(ViewportData, renderTargetSize) == 404 && offsetof(ViewportData, depthOffset) == 412 &&
              sizeof(ViewportData) == 420);

struct FrameContext {
    std::int32_t width{0};
    std::int32_t height{0};
    std::int32_t x{0};
    std::int32_t y{0};
    double fov{static_cast<double>(1.57f)};
    float near{10.0f};
    float far{1000.0f};
    float cameraDistance{25.0f};
    std::uint8_t drawShaded{1};
    std::uint8_t smoothShading{1};
    std::uint8_t drawSSAO{1};
    std::uint8_t drawShadows{1};
    std::uint8_t drawDefaultMaterial{0};
    std::uint16_t lightingModel{1};
    std::int32_t environment{2};
    QvColor backgroundSky{0.0f, 0.0f, 0.0f, 0.0f};
    QvColor backgroundHorizon{0.0f, 0.0f, 0.0f, 0.0f};
    QvColor backgroundGround{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t tonemap{0};
    float exposure{1.0f};
    std::int32_t shadowMapResolution{4096};
    double pbrRoughness{0.8};
    double pbrMetallic{0.1};
    double maxRayCountMillions{5.0};
    float lightAmbientStrength{0.25f};
    float lightDiffuseStrength{1.0f};
    float lightSpecularStrength{0.5f};
    std::array<float, 3> lightColor{1.0f, 1.0f, 1.0f};
    std::array<float, 3> lightDirection{0.6f, -0.6f, -1.0f};
    std::int32_t lightSize{6};
    std::uint8_t lightFollowsCamera{0};
};

struct LightingData {
    float ambientStrength{0.0f};
    float diffuseStrength{0.0f};
    float specularStrength{0.0f};
    std::array<float, 3> lightDirection{0.0f, 0.0f, 0.0f};
    std::array<float, 3> lightColor{0.0f, 0.0f, 0.0f};
    float lightSize{0.0f};
    std::int32_t shadows{0};
    std::int32_t constant{0};
    std::int32_t smoothShading{0};
};

// What the dirty test of a viewport's next frame compares against.
struct PreviousFrameData {
    Math::Matrix4d view = Math::Matrix4d::zero();
    std::vector<RenderItem> shadedItems;
};

struct SSAOSettings {
    std::int32_t kernelSize{16};
    float falloffStart{0.8f};
    float falloffExponent{4.0f};
    std::vector<std::array<float, 4>> kernel;
};

} // namespace Quorvel::Renderer3D::Backend
