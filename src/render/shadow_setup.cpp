/*
 * Prepares the shadow inputs of a frame along two routes: cascaded shadow maps and a scene
 * hierarchy for ray tracing. Both start from the shaded render items that cast shadows, so those
 * must be gathered first. Cascade distances, light matrices and the hierarchy's id are kept in one
 * object in the registry's context, which the getters read as the last preparation left it. The
 * caster lists go to the frame state instead.
 */
#include "render/shadow_setup.h"

#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/draw_commands.h"
#include "render/frame_preparation.h"
#include "render/frame_state.h"
#include "render/light_space.h"
#include "render/raytracing.h"

#include <cmath>

namespace {

struct QvShadowSetup {
    std::vector<Quorvel::Math::Matrix4<float>> lightSpaceMatrices;
    std::vector<float> cascadeLevels;
    std::uint64_t cascadeCount{5};
    std::uint64_t sceneBvhId{0};
};

// The context's emplace returns the existing object if there is one, so the defaults apply on the
// first call only.
QvShadowSetup& shadowSetup() {
    return QvGlobals->ctx().emplace<QvShadowSetup>();
}

} // namespace

namespace Quorvel::Renderer3D::Backend {

void prepareShadowMapping() {
    QvShadowSetup& setup = shadowSetup();
    QvRenderFrameState& state = frameState();
    const std::array<float, 3> light = getLightDirection();
    const auto fov = static_cast<float>(state.frameContext.fov);
    const Math::Matrix4d view{state.viewportData.view};
    const float aspect = state.viewportData.viewport[0] / state.viewportData.viewport[1];

    setup.cascadeLevels.clear();
    const auto count = static_cast<float>(setup.cascadeCount);
    // The far distances grow geometrically and end at 1000 whatever the count. Five cascades give
    // about 25.1, 63.1, 158.5, 398.1 and 1000.
    for (std::uint64_t i = 1; i <= setup.cascadeCount; ++i)
        setup.cascadeLevels.push_back(10.0f * std::pow(100.0f, static_cast<float>(i) / count));
    setup.lightSpaceMatrices =
        Util3D::GetLightSpaceMatrices(setup.cascadeLevels, view, aspect, state.frameContext.near,
                                      state.frameContext.far, {light[0], light[1], light[2]}, fov);

    std::vector<RenderItem> casters;
    for (const RenderItem& item : getShadedRenderItems())
        if (item.castShadow)
            casters.push_back(item);
    std::vector<std::vector<RenderItem>>& cascades = state.renderData.shadowMapCascadeItems;
    cascades.resize(setup.cascadeCount);
    // Each cascade gets the full list of casters; nothing is sorted out by distance here.
    for (std::vector<RenderItem>& cascade : cascades)
        cascade = casters;
}

void prepareRaytracing() {
    QvShadowSetup& setup = shadowSetup();
    // Mesh nodes are flattened before the scene update, whose instances refer to the mesh
    // hierarchies by id.
    if (Raytracing::FlatMeshBvhNodesAreDirty())
        Raytracing::FlatternMeshBvhNodes();
    // Zero means not created yet; later frames update the same hierarchy.
    if (setup.sceneBvhId == 0)
        setup.sceneBvhId = Raytracing::CreateNewSceneBvh();
    const auto* table = QvGlobals->ctx().find<QvRenderMeshTable>();
    const std::size_t slots = table != nullptr ? table->entries.size() : 0;
    std::vector<Raytracing::PrimitiveInstance> instances;
    for (const RenderItem& item : getShadedRenderItems()) {
        // Without a mesh table slots is 0, so every item is dropped and the scene is updated with
        // an empty list.
        if (!item.castShadow || item.meshIndex < 0 || static_cast<std::size_t>(item.meshIndex) >= slots)
            continue;
        // A mesh built without a hierarchy has nothing to trace; naming it would fail the whole scene update.
        const std::uint64_t bvh = table->entries[static_cast<std::size_t>(item.meshIndex)].bvh;
        if (bvh == 0)
            continue;
        Raytracing::PrimitiveInstance instance;
        instance.meshBvhId = bvh;
        instance.min = {item.bounds[0], item.bounds[1], item.bounds[2]};
        instance.max = {item.bounds[3], item.bounds[4], item.bounds[5]};
        instance.centre = (instance.min + instance.max) * 0.5f;
        instance.model = Math::Matrix4<float>{item.transform};
        instances.push_back(instance);
    }
    Raytracing::UpdateSceneBvh(setup.sceneBvhId, instances);
}

std::uint64_t getShadowMapCascadeCount() {
    return shadowSetup().cascadeCount;
}

const std::vector<float>& getShadowCascadeLevels() {
    return shadowSetup().cascadeLevels;
}

const std::vector<Math::Matrix4<float>>& getLightSpaceMatrices() {
    return shadowSetup().lightSpaceMatrices;
}

std::uint64_t getSceneBvhId() {
    return shadowSetup().sceneBvhId;
}

// The bias grows linearly with distance: 0.1 at 25, 0.4 at 100.
float getShadowRayBias(float cameraDistance) {
    return cameraDistance * 0.1f / 25.0f;
}

// The cascade count, the scene hierarchy's id and the caster lists in the frame state stay as they
// are.
void clearShadowMapping() {
    QvShadowSetup& setup = shadowSetup();
    setup.cascadeLevels.clear();
    setup.lightSpaceMatrices.clear();
}

} // namespace Quorvel::Renderer3D::Backend
