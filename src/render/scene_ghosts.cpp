// Ghosts: translucent copies of bodies at other poses than the current one, filed under kGhostFrames, one ghost
// group per shown frame. A solver's output buffer shows its simulated result at earlier and later frames, fading
// with the distance from the current one; scripts ghost single entities at a matrix.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "records/mesh_slot_records.h"
#include "records/solver_drawable.h"
#include "render/item_emplacement.h"
#include "render/scene_drawing.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

using Math::Matrix4d;

void fillGhost(RenderItem& item, QvEntity body, std::int32_t mesh, const Matrix4d& transform, const QvColor& color,
               std::int32_t group) {
    item.meshIndex = mesh;
    item.transform = transform;
    item.color = color;
    item.isLine = 0;
    item.lit = 0;
    item.ghostGroup = group;
    item.entity = body;
}

} // namespace

QvStatus QvRendererFn::submitSceneGhosting(const QvOutputBufferComponent& buffer, const Matrix4d& rest,
                                           QvEntity solver) const {
    const auto* settings = QvGlobals->try_get<QvSolverDrawableComponent>(solver);
    if (settings == nullptr)
        return kIgnored;
    const std::uint64_t c = buffer.currentIndex;
    const std::int64_t past = settings->drawGhostsPast;
    const std::int64_t future = settings->drawGhostsFuture;
    // A step below one frame would list the current frame again and again, and divide the fade by zero.
    const std::uint64_t step = static_cast<std::uint64_t>(std::max<std::int32_t>(settings->drawGhostsIncrement, 1));
    if (past < 1 && future < 1)
        return kIgnored;

    // Farthest past to nearest, then farthest future to nearest. Only steps that land inside the buffer count,
    // so the lists are as long as the buffer allows whatever the counts ask for.
    const std::uint64_t size = static_cast<const QvBufferComponent&>(buffer).size();
    std::vector<std::uint64_t> frames;
    for (std::uint64_t k = std::min<std::uint64_t>(past < 1 ? 0 : past, c / step); k >= 1; --k)
        frames.push_back(c - k * step);
    const std::uint64_t ahead = size > c + 1 ? (size - 1 - c) / step : 0;
    for (std::uint64_t k = std::min<std::uint64_t>(future < 1 ? 0 : future, ahead); k >= 1; --k)
        frames.push_back(c + k * step);
    if (frames.empty())
        return kIgnored;

    // 1 for the nearest frame at a step of one, towards 0.2 for the farthest.
    const auto fade = [step](std::uint64_t distance, std::int64_t count) {
        return 1.0f - 0.8f * static_cast<float>(distance - 1) / static_cast<float>(step * count);
    };
    const Render::Rest R{rest};
    // Whether a body may be a ghost does not change from frame to frame, and the frames' tables mostly list the
    // same bodies in the same order: the answer, with the body's mesh, is kept by position in the table and asked
    // again only where another body stands there.
    std::vector<std::pair<QvEntity, std::int32_t>> meshAt;
    const auto ghostMesh = [&](QvEntity body) {
        if (!Render::isGhosted(body, solver))
            return std::int32_t{-1};
        return QvGlobals->get<SolidMeshIndexComponent>(body).shaded;
    };
    std::int32_t frameNumber = 0;
    for (const std::uint64_t i : frames) {
        const auto sample = buffer.at(i);
        if (sample->state != QvSampleState::kActive)
            continue;
        const bool before = i < c;
        const QvColor& tint = before ? settings->drawGhostsPastColor : settings->drawGhostsFutureColor;
        const QvColor color{tint.r, tint.g, tint.b, before ? fade(c - i, past) : fade(i - c, future)};
        ++frameNumber;
        meshAt.reserve(sample->transforms.size());
        std::size_t position = 0;
        for (const auto& [body, record] : sample->transforms) {
            if (position == meshAt.size())
                meshAt.emplace_back(body, ghostMesh(body));
            else if (meshAt[position].first != body)
                meshAt[position] = {body, ghostMesh(body)};
            const std::int32_t mesh = meshAt[position++].second;
            if (mesh >= 0)
                emplaceItem(QvRenderTechnique::kGhostFrames, QvRenderLayer::kInside, [&](RenderItem& item) {
                    fillGhost(item, body, mesh, R * record.matrix, color, frameNumber);
                });
        }
    }
    return kSuccess;
}

QvStatus QvRendererFn::submitGhostAt(QvEntity entity, const Matrix4d& matrix, const QvColor& color) const {
    const QvEntity scene = Render::sceneOf(entity);
    if (scene == QvNull)
        return kSceneError;
    if (!Render::isGhosted(entity, scene))
        return kIgnored;
    return emplaceItem(QvRenderTechnique::kGhostFrames, QvRenderLayer::kInside, [&](RenderItem& item) {
        fillGhost(item, entity, QvGlobals->get<SolidMeshIndexComponent>(entity).shaded,
                  Render::restMatrixOf(scene) * matrix, color, 0);
    });
}

} // namespace Quorvel
