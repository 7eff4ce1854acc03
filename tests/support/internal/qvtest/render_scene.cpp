/*
 * Builds a small scene for the render submitters and reads back what they put in the viewport's
 * draw lists. A test makes markers or clusters, sets their poses in the three sample members,
 * calls store to pack those into the solver's buffers, and runs the submitters through fn().
 * items, lines, drawn and the totals then read the lists from the viewport entity. The mesh table
 * lives in the context of QvGlobals, which all scenes share, so one RenderScene should be alive at
 * a time.
 */
#include "qvtest/render_scene.h"

#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/mesh_slot_records.h"
#include "records/packed_buffer.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "samples/packing.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace QvTest {

using namespace Quorvel;

RenderScene::RenderScene() {
    viewport = Scene::create(kViewport, "submitterViewport", QvNull);
    camera = Scene::create(kCamera, "submitterCamera", QvNull);
    EXPECT_EQ(Scene::connect(camera, "startState", viewport, "cameraState"), kSuccess);
    QvGlobals->get<QvViewportComponent>(viewport).camera = camera;
    solver = Scene::create(kSolver, "submitterSolver", QvNull);
    // Replaces any table already in the context, so a scene starts from a fresh one.
    auto& meshes = QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
    for (int i = 1; i < RenderItem::kPrimitiveTypeCount; ++i)
        meshes.primitiveSlots[static_cast<std::size_t>(i)] = i;
    // Makes 100 + 400 = 500 entries, so the slots given to markers and cluster pieces must stay
    // below 500.
    meshes.localBounds.assign(kBodySlots + kBodySlotCount, {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f});
    setShaded(true);
}

// Members go before the solver they were assigned to, and the viewport goes after the camera
// connected to it.
RenderScene::~RenderScene() {
    QvGlobals->ctx().erase<QvRenderMeshTable>();
    for (const QvEntity marker : markers)
        Scene::destroy(marker);
    for (const QvEntity entity : clusters)
        Scene::destroy(entity);
    for (const QvEntity entity : {solver, camera, viewport})
        Scene::destroy(entity);
}

// The slots come from the size of `markers` before the push: the third marker has n = 2 and gets
// 104 and 105. Slots from 400 on are used by cluster pieces, so at most 150 markers (the last with
// 398 and 399) stay clear of them.
QvEntity RenderScene::marker(const std::string& name, const Math::Matrix4d& matrix) {
    const QvEntity entity = Scene::create(kMarker, name, QvNull);
    EXPECT_EQ(Scene::assign(entity, solver), kSuccess);
    const auto n = static_cast<std::int32_t>(markers.size());
    auto& slots = QvGlobals->emplace_or_replace<SolidMeshIndexComponent>(entity);
    slots.shaded = kBodySlots + 2 * n;
    slots.wireframe = kBodySlots + 2 * n + 1;
    // A new marker waits for its first build, which a changed shape shows in its colour.
    QvGlobals->get_or_emplace<QvMeshChangedComponent>(entity).value = false;
    markers.push_back(entity);
    place(entity, matrix);
    return entity;
}

// Slots are counted per piece and not per cluster, so two clusters share them. Piece 49 gets 498
// and 499, the last in the table, which makes 50 pieces the limit. No sample is touched, so a
// cluster has no transform record unless the test calls place for it.
QvEntity RenderScene::cluster(const std::string& name, const std::vector<Math::Matrix4d>& matrices) {
    const QvEntity entity = Scene::create(kCluster, name, QvNull);
    EXPECT_EQ(Scene::assign(entity, solver), kSuccess);
    auto& slots = QvGlobals->emplace_or_replace<ClusterMeshIndexComponent>(entity);
    auto& pieces = QvGlobals->get<QvClusterPieces>(entity);
    // The lists below are appended to, so they match this count as long as creation left them
    // empty. They run in parallel: index i is the same piece in each, and in the slot lists too.
    pieces.count = matrices.size();
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        slots.shaded.push_back(kBodySlots + 300 + 2 * static_cast<std::int32_t>(i));
        slots.wireframe.push_back(kBodySlots + 301 + 2 * static_cast<std::int32_t>(i));
        pieces.matrices.push_back(matrices[i]);
        // Equal to the current matrix, so a piece starts undisplaced from its rest pose.
        pieces.restMatrices.push_back(matrices[i]);
        pieces.bounds.push_back({{-1.0, -1.0, -1.0}, {1.0, 1.0, 1.0}});
        pieces.centroids.push_back(matrices[i].translation());
    }
    QvGlobals->get_or_emplace<QvMeshChangedComponent>(entity).value = false;
    clusters.push_back(entity);
    return entity;
}

// Creates the record when the entity has none. Buffers already stored keep their old pose until
// store is called; for poses that differ between the samples, write to the sample members
// directly.
void RenderScene::place(QvEntity entity, const Math::Matrix4d& matrix) {
    for (auto* table : {&animation.transforms, &simulation.transforms, &output.transforms})
        (*table)[entity].matrix = matrix;
}

void RenderScene::setShaded(bool shaded) const {
    QvGlobals->get<QvViewportComponent>(viewport).drawShaded = shaded;
}

void RenderScene::clear() const {
    EXPECT_EQ(fn().clear(), kSuccess);
}

// Each sample is passed by value, so setting its state leaves the test's member as it was. To give
// the renderer motion between frames, call store(0), place the entity anew and call store(1); the
// buffers' current index is then 1.
void RenderScene::store(std::uint64_t index) {
    const auto put = [this, index]<class Buffer>(Buffer& buffer, typename Buffer::SampleType sample) {
        sample.state = QvSampleState::kActive;
        buffer.assign(index, Packing::pack(sample, nullptr), QvSampleState::kActive);
        buffer.currentIndex = index;
        buffer.touchIndex = index;
    };
    put(QvGlobals->get<QvAnimationBufferComponent>(solver), animation);
    put(QvGlobals->get<QvSimulationBufferComponent>(solver), simulation);
    put(QvGlobals->get<QvOutputBufferComponent>(solver), output);
}

// Refers to the live list, so a later clear or submission shows through it; copy it to compare
// before and after.
const std::vector<RenderItem>& RenderScene::items(QvRenderTechnique technique, QvRenderLayer layer) const {
    return QvGlobals->get<QvRenderItemLists>(viewport)[technique][layer];
}

const std::vector<Line>& RenderScene::lines(QvRenderLayer layer) const {
    return QvGlobals->get<QvRenderLineLists>(viewport)[layer];
}

// GoogleTest prints a Drawn with this when a comparison fails; the enumerations appear as their
// integer values.
std::ostream& operator<<(std::ostream& os, const Drawn& drawn) {
    return os << "{entity " << static_cast<std::uint32_t>(drawn.entity) << ", technique "
              << static_cast<int>(drawn.technique) << ", layer " << static_cast<int>(drawn.layer) << ", thickness "
              << drawn.thickness << ", tag " << static_cast<int>(drawn.tag) << "}";
}

// Sorting frees a test's expected table from submission order: rows compare by entity first, then
// technique, layer, thickness and tag. An item submitted twice gives two rows. `layer` is the list
// the item was found in and `tag` is what the item itself says, so a mismatch between them is
// visible.
std::vector<Drawn> RenderScene::drawn() const {
    std::vector<Drawn> out;
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(viewport))
        for (const auto& [layer, list] : layers)
            for (const RenderItem& item : list)
                out.push_back({item.entity, technique, layer, item.thickness, item.layer});
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t RenderScene::itemTotal() const {
    std::size_t n = 0;
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(viewport))
        for (const auto& [layer, list] : layers)
            n += list.size();
    return n;
}

// One loop fewer than itemTotal, because lines are grouped by layer and not by technique.
std::size_t RenderScene::lineTotal() const {
    std::size_t n = 0;
    for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(viewport))
        n += list.size();
    return n;
}

namespace {

// Checks the leading n by n square, so n must not exceed the matrix's size; the callers pass 4 for
// transforms and 3 for normal matrices.
template <class Matrix> bool finiteMatrix(const Matrix& m, std::size_t n) {
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < n; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

bool finiteColor(const QvColor& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

} // namespace

// Stops at the first NaN or infinity. Empty lists give true, so a test should also check that
// something was drawn.
bool allFinite(const RenderScene& scene) {
    for (const auto& [technique, layers] : QvGlobals->get<QvRenderItemLists>(scene.viewport))
        for (const auto& [layer, list] : layers)
            for (const RenderItem& item : list) {
                // The previous transform is checked along with the current one, since a bad value
                // there would leave the current pose looking right.
                bool finite = finiteMatrix(item.transform, 4) && finiteMatrix(item.previousTransform, 4) &&
                              finiteMatrix(item.normalMatrix, 3) && finiteColor(item.color) &&
                              std::isfinite(item.thickness) && std::isfinite(item.depthOffset);
                for (const float b : item.bounds)
                    finite = finite && std::isfinite(b);
                if (!finite)
                    return false;
            }
    for (const auto& [layer, list] : QvGlobals->get<QvRenderLineLists>(scene.viewport))
        for (const Line& line : list) {
            if (!finiteColor(line.color))
                return false;
            for (const auto& p : line.points)
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    return false;
            for (const float w : line.widths)
                if (!std::isfinite(w))
                    return false;
        }
    return true;
}

} // namespace QvTest
