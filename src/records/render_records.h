// Process-wide render records kept in the registry context.
#pragma once

#include "records/draw_list_records.h"
#include "records/frame_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum QvRenderApi : std::uint16_t {
    kRenderApiNone = 0,
    kDirectX11 = 1,
    kVulkan = 3,
    kWebGPU = 4,
    kOpenGL4 = 5,
    kOpenGLES = 6,
    kWebGL2 = 7,
};

struct QvRenderStateComponent {
    QvRenderApi api{kWebGPU};
    std::int32_t windowWidth{0};
    std::int32_t windowHeight{0};
    float depthOffset{0.0f};
    // The rest matrix of the solver being submitted, render space = sceneMatrix x scene space.
    Quorvel::Math::Matrix4<double> sceneMatrix;
};

// While active, its projection replaces the computed projection of every viewport.
struct QvRenderOverrideComponent {
    Quorvel::Math::Matrix4<double> projection;
    bool active{false};
};

// A window entity's record.
struct QvWindowComponent {
    Quorvel::Math::Vector2i size{0, 0};
    Quorvel::Math::Vector2i position{0, 0};
    // The window hosts the system's own user interface.
    bool ownsUi{false};
    // The viewport that last took focus in this window.
    QvEntity focusedViewport{QvNull};
};

// Where one slot's mesh lies in the table's shared arrays; a released slot keeps its offsets with zero counts.
struct QvRenderMeshEntry {
    std::uint32_t vertexOffset{0};
    std::uint32_t vertexCount{0};
    std::uint32_t indexOffset{0};
    std::uint32_t indexCount{0};
    // The ray-tracing hierarchy of the mesh; 0 for none.
    std::uint64_t bvh{0};
};

// The render driver's mesh slots: the slot built for each primitive at start-up (-1 for none), each slot's local
// bounding box (minimum x, y, z then maximum) and its entry in the shared vertex and index arrays. Filled by the
// driver's mesh uploads (Backend::updateMesh); front-end tests fill the slots and boxes by hand.
struct QvRenderMeshTable {
    std::array<std::int32_t, RenderItem::kPrimitiveTypeCount> primitiveSlots = [] {
        std::array<std::int32_t, RenderItem::kPrimitiveTypeCount> slots{};
        slots.fill(-1);
        return slots;
    }();
    std::vector<std::array<float, 6>> localBounds;
    std::vector<QvRenderMeshEntry> entries;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// What the render driver holds between calls. Made on first use, so that it works before start-up as it does
// after.
struct QvRenderDriverState {
    // kSuccess once the layer has started.
    QvStatus renderer2D{kFailure};
    QvStatus renderer3D{kFailure};
    bool onDemand{false};
    bool checkDamage{false};
    // The null entity outside a window's drawing.
    QvEntity currentWindow{QvNull};
    QvEntity lastWindow{QvNull};
    // The host's own idle flag: kept for it, read by nothing in the core.
    bool hostIdle{false};
    // The 3D layer's start was tried since the last destroy, successful or not: a failed start still holds what
    // it connected and must be stopped.
    bool renderer3DStarted{false};
    // Scene-change, topology and option events seen, for the on-demand signature.
    std::uint64_t sceneChanges{0};

    // What a viewport drew in its last on-demand render; equal values mean an unchanged image.
    struct Signature {
        std::uint64_t contentHash{0};
        std::uint64_t changeCount{0};
        std::uint64_t sceneRenderCount{0};
        bool operator==(const Signature&) const = default;
    };
    std::unordered_map<QvEntity, Signature> rendered;
    // The last scene image of each viewport under the damage check, 4 bytes a pixel as the capture gives them.
    struct Image {
        std::int32_t width{0};
        std::int32_t height{0};
        std::vector<std::uint8_t> pixels;
    };
    std::unordered_map<QvEntity, Image> renderedImage;
    // A frame ended and its post-render event waits for the next deferred flush.
    bool postRenderDeferred{false};
    // The skip of a window was logged and no window completed since.
    bool skipLogged{false};
    QvEntity testEntity{QvNull};
    bool testEntityMade{false};
};

// How the render driver runs the scripts' per-window hooks, handed over at start-up by the composition root (the
// interpreter sits beside the renderer, not below it). Without it the hooks are not run.
struct QvRenderScriptHooks {
    // Runs a Python expression; its errors are logged by the interpreter and never reach the caller.
    QvStatus (*exec)(const std::string& source){nullptr};
};

// The settings the frame-preparation layer keeps. Made on first use, like the driver's state.
struct QvRenderBackendSettings {
    QvPresentationMode presentationMode{QvPresentationMode::kPresentedFrame};
    // A fixed viewport size, as during a capture at a given size.
    bool viewportSizeOverride{false};
    Quorvel::Math::Vector2i viewportSize{0, 0};
};

// Counts every construction, replacement and destruction of a viewport's item lists and line lists, so that a
// renderer handle may keep the lists it added to last for as long as none of them has happened since.
struct QvDrawListEpoch {
    std::uint64_t value{0};
};

// The selection as the host application sees it.
struct QvApplicationSelection {
    std::vector<QvEntity> entities;
};
