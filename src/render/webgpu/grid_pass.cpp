/*
 * Works out where the floor grid lies for a viewport and draws it as a blended square in the scene
 * pass. The first half is pure geometry: it picks a solver with a floor, reads the up-axis order
 * and the camera, and returns a record that is marked present only when complete. The pass makes
 * its GPU objects once in the constructor; its draw then packs that record, the view-projection
 * matrix and the colour options into one uniform block. The shader receives everything through
 * that block, so its layout and the struct here must change together.
 */
#include "render/webgpu/grid_pass.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "records/viewport.h"
#include "render/render_backend.h"
#include "render/webgpu/fullscreen_pipeline.h"
#include "render/webgpu/webgpu_state.h"
#include "scene/current_scene.h"
#include "scene/entity_state.h"
#include "scene/host/option_cache.h"
#include "scene/scale_conversions.h"
#include "ui/util2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quorvel::Renderer3D {

namespace {

// A null or dead entity, one without solver settings, a floor switched off and a disabled solver
// all count as no floor.
bool hasFloor(QvEntity solver) {
    if (solver == QvNull || !QvGlobals->valid(solver))
        return false;
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    return settings != nullptr && settings->floorEnabled && Scene::isEnabled(solver);
}

// The current scene wins if it has a floor; otherwise the first solver found with one is used, so
// the grid can show a floor outside the current scene.
QvEntity floorSolver() {
    const QvEntity current = Scene::findCurrentScene();
    if (hasFloor(current))
        return current;
    // The storage's own order, from the last to the first.
    for (const QvEntity solver : QvGlobals->view<QvSolverComponent>())
        if (hasFloor(solver))
            return solver;
    return QvNull;
}

// The index must be 0 to 2; the caller clamps it.
std::array<float, 3> unitAxis(int index) {
    std::array<float, 3> axis{0.0f, 0.0f, 0.0f};
    axis[std::size_t(index)] = 1.0f;
    return axis;
}

} // namespace

// Each early return hands back the default record, whose present flag is false; the flag is set
// last.
FloorGrid getFloorGrid(const Backend::ViewportData& viewport, const Backend::FrameContext& frame) {
    FloorGrid grid;
    if (!QvGlobals->valid(viewport.entity))
        return grid;
    const auto* view = QvGlobals->try_get<QvViewportComponent>(viewport.entity);
    if (view == nullptr)
        return grid;
    const QvEntity solver = floorSolver();
    if (solver == QvNull)
        return grid;
    const auto* axes = QvGlobals->ctx().find<QvUpAxisIndex>();
    const QvUpAxisIndex order = axes != nullptr ? *axes : QvUpAxisIndex{};
    // Clamped because these values index the axis arrays and matrix columns below: a record
    // holding -1 or 7 is read as 0 or 2.
    const int u = std::clamp(int(order.x), 0, 2);
    const int up = std::clamp(int(order.y), 0, 2);
    const int v = std::clamp(int(order.z), 0, 2);
    const float height = QvGlobals->get<QvSolverComponent>(solver).floorHeight;
    grid.axisU = unitAxis(u);
    grid.axisV = unitAxis(v);
    grid.planeNormal = unitAxis(up);
    grid.planeHeight = height;
    // The camera's place and backward axis are the last and third columns of the inverse view.
    const auto& inverse = viewport.inverseView;
    const auto c = [&](int i) { return inverse[3][std::size_t(i)]; };
    const auto b = [&](int i) { return inverse[2][std::size_t(i)]; };
    // The lower bound keeps the grid from shrinking away when the camera is close: a distance of 2
    // counts as 5 and gives a fade radius of 11.
    const float d = std::max(frame.cameraDistance, 5.0f);
    grid.camera = {c(u), c(up) - height, c(v)};
    // Subtracting the backward axis moves ahead of the camera: at u = 10 with b(u) = 0.6 and d =
    // 10 the focus lies at 4. The up component is dropped, not projected onto the floor.
    grid.focus = {c(u) - b(u) * d, c(v) - b(v) * d};
    grid.fadeRadius = 2.2f * d;
    grid.largeSquare = float(100.0 / Scene::getSceneScale(solver));
    // The shift halves one to three times: a scene scale of 2 gives large squares of 50, and 2
    // subdivisions small ones of 12.5. Settings below 1 still halve once.
    grid.smallSquare = grid.largeSquare / float(1 << std::clamp(view->gridSubdivisions, 1, 3));
    grid.checker = view->gridChecker;
    grid.present = true;
    return grid;
}

} // namespace Quorvel::Renderer3D

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::uint64_t kUniformBytes = 176;

// Made of four-float groups only, so there is no padding to disagree about: 64 bytes of matrix and
// seven groups of 16 make 176. The spare fourth slots carry data in two places: the line width in
// focus, after the fade radius, and the plane height in plane.
struct GridUniforms {
    float projView[16];
    float camPos[4];
    float focus[4];
    float color[4];
    float cell[4];
    float axisU[4];
    float axisV[4];
    float plane[4];
};
static_assert(sizeof(GridUniforms) == kUniformBytes);

void vec3Into(float* out, const std::array<float, 3>& value, float w) {
    out[0] = value[0];
    out[1] = value[1];
    out[2] = value[2];
    out[3] = w;
}

} // namespace

// Any step that fails leaves a null handle behind, and the draw tests the handles it needs, so no
// error is reported from here.
GridPass::GridPass() {
    State& g = state();
    vertexModule = loadShader("wgpu_grid", "vs_main", "GridWGSL");
    pass.shaderModule = loadShader("wgpu_grid", "fs_main", "GridWGSL");
    if (vertexModule == nullptr || pass.shaderModule == nullptr)
        return;
    const QvGpuBindGroupLayoutEntry uniforms = uniformEntry(0, QvGpuShaderStage_Vertex | QvGpuShaderStage_Fragment);
    pass.bindGroupLayout = createBindGroupLayout("GridBGL", 1, &uniforms);
    pass.pipelineLayout = createPipelineLayout("GridPipelineLayout", pass.bindGroupLayout);
    pass.uniformBuffer = createBufferWithData(QvGpuBufferUsage_Uniform, nullptr, kUniformBytes, "GridUbo");
    if (pass.bindGroupLayout != nullptr && pass.uniformBuffer != nullptr) {
        const QvGpuBindGroupEntry bound{0, pass.uniformBuffer, 0, kUniformBytes, nullptr, nullptr};
        const QvGpuBindGroupDescriptor descriptor{"GridBindGroup", pass.bindGroupLayout, 1, &bound};
        pass.bindGroup = QvGpuDeviceCreateBindGroup(g.device, &descriptor);
    }
    QvGpuDepthStencilState depth{};
    depth.format = g.depthFormat;
    depth.depthWrite = 0;
    depth.depthCompare = QvGpuCompare_LessEqual;
    // The stencil test passes and keeps what is there, so drawing the grid does not disturb the
    // marks other draws put in the stencil.
    depth.stencilFront =
        depth.stencilBack = {QvGpuCompare_Always, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep, QvGpuStencilOp_Keep};
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    // Pulled towards the camera, so that a floor drawn by the scene at the same height does not hide it.
    depth.depthBias = -2;
    depth.depthBiasSlopeScale = -1.0f;
    // Colour over the scene by its alpha; the target's alpha stays as the scene left it.
    const QvGpuBlendState blend{{QvGpuBlendOp_Add, QvGpuBlendFactor_SrcAlpha, QvGpuBlendFactor_OneMinusSrcAlpha},
                                {QvGpuBlendOp_Add, QvGpuBlendFactor_Zero, QvGpuBlendFactor_One}};
    // Formats and sample count are read once, here, and have to match the scene pass the grid is
    // drawn in; if they change, the pass must be made again.
    FullscreenPipeline description{"GridPipeline", pass.pipelineLayout, vertexModule, pass.shaderModule,
                                   g.hdrFormat,    QvGpuColorWrite_All, &depth,       g.sampleCount};
    description.blend = &blend;
    pass.pipeline = createFullscreenPipeline(description);
}

GridPass::~GridPass() {
    pass.destroy();
    // Held outside the Pass record, which has room for one shader module, so it is released
    // separately.
    releaseHandle(vertexModule);
}

void GridPass::draw(QvGpuRenderPass renderPass) {
    const State& g = state();
    if (pass.pipeline == nullptr || pass.bindGroup == nullptr || pass.uniformBuffer == nullptr || g.queue == nullptr)
        return;
    if (Backend::isGuestRenderer())
        return;
    const Backend::ViewportData& viewport = Backend::getViewportData();
    const FloorGrid grid = getFloorGrid(viewport, Backend::getFrameContext());
    if (!grid.present)
        return;
    GridUniforms block{};
    std::memcpy(block.projView, viewport.viewProjection.data(), 64);
    vec3Into(block.camPos, grid.camera, 0.0f);
    block.focus[0] = grid.focus[0];
    block.focus[1] = grid.focus[1];
    block.focus[2] = grid.fadeRadius;
    block.focus[3] = std::max(1.0f, Util2D::px(1.0f));
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const QvOptionCache defaults{};
    const QvOptionCache& o = options != nullptr ? *options : defaults;
    vec3Into(block.color, {float(o.gridColorR), float(o.gridColorG), float(o.gridColorB)}, 0.0f);
    block.cell[0] = grid.largeSquare;
    block.cell[1] = grid.smallSquare;
    block.cell[2] = grid.checker ? 1.0f : 0.0f;
    vec3Into(block.axisU, grid.axisU, 0.0f);
    vec3Into(block.axisV, grid.axisV, 0.0f);
    vec3Into(block.plane, grid.planeNormal, grid.planeHeight);
    // A queue write lands before commands submitted after it, so this single buffer holds one grid
    // per submission; two viewports recorded into one submission would both read the last block.
    QvGpuQueueWriteBuffer(g.queue, pass.uniformBuffer, 0, &block, sizeof block);
    QvGpuRenderPassSetPipeline(renderPass, pass.pipeline);
    QvGpuRenderPassSetBindGroup(renderPass, 0, pass.bindGroup, 0, nullptr);
    // Six vertices make the two triangles of the square, which is why drawFullscreen with its
    // three does not serve here.
    QvGpuRenderPassDraw(renderPass, 6, 1, 0, 0);
}

} // namespace Quorvel::Renderer3D::WebGPU
