/*
 * Sorts a viewport's lists and packs them into draw commands and instances. The getters, the depth
 * sort and the culling read the viewport entity and camera matrices from the shared frameState(),
 * so prepareFrame has to fill those first. Sorting by mesh comes before command building: a
 * command is a first instance and a count, which describes its mesh's copies only if they lie in
 * one unbroken run.
 */
#include "render/draw_commands.h"

#include "foundation/registry/globals.h"
#include "render/frame_state.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace Quorvel::Renderer3D::Backend {

namespace {

// Mesh 3 with flag 1 gives 3 * 65536 + 1 = 196609. The flag goes through its unsigned type first,
// because a negative one would spread its sign bits over the mesh half.
std::uint64_t commandKey(std::int32_t meshIndex, std::int16_t lineFlag) {
    return (std::uint64_t(std::uint32_t(meshIndex)) << 16) | std::uint16_t(lineFlag);
}

std::int16_t lineFlagOf(const RenderItem& item) {
    return static_cast<std::int16_t>(item.isLine);
}

Instance instanceOf(const RenderItem& item, std::int32_t offsetX, std::int32_t offsetY) {
    Instance instance;
    instance.model = Math::Matrix4<float>{item.transform};
    instance.color = item.color;
    instance.offsetX = offsetX;
    instance.offsetY = offsetY;
    return instance;
}

// The first command of each key, as a search from the front of the list would find it.
class CommandIndex {
public:
    explicit CommandIndex(std::vector<DrawCommand>& commands) : commands_(commands) {
        for (std::size_t i = 0; i < commands.size(); ++i)
            index_.try_emplace(commandKey(commands[i].meshIndex, commands[i].lineFlag), i);
    }

    // counter is the index the next instance will get and matters only for a new key, as the
    // command's first instance. Later copies just raise the count, so meshes in the order 5, 7, 5
    // would leave mesh 5 with instances 0 and 1, of which 1 belongs to mesh 7.
    void add(std::int32_t meshIndex, std::int16_t lineFlag, std::uint64_t key, std::int32_t counter) {
        const auto [at, inserted] = index_.try_emplace(key, commands_.size());
        if (inserted)
            commands_.push_back({meshIndex, 1, counter, lineFlag});
        else
            ++commands_[at->second].instanceCount;
    }

private:
    // The map holds positions, not pointers, since push_back may move the commands. Nothing else
    // may add or remove commands while the index lives.
    std::vector<DrawCommand>& commands_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
};

// t x t copies shifted by (a - h, b - h), h the integer part of t / 2.
void addThickCopies(const RenderItem& item, float thickness, CommandIndex& index, std::vector<Instance>& instances,
                    std::int32_t& counter) {
    const float t = std::min(thickness, kMaxInstancedLineThickness);
    // Thickness 3 gives h = 1 and shifts -1, 0, 1, so 9 copies; thickness 2 gives h = 1 and shifts
    // -1, 0, so 4. A fraction rounds the count per axis up: 2.5 also runs a through 0, 1, 2.
    const auto h = static_cast<std::int32_t>(0.5 * static_cast<double>(t));
    const std::int16_t flag = lineFlagOf(item);
    const std::uint64_t key = commandKey(item.meshIndex, flag);
    Instance instance = instanceOf(item, 0, 0);
    for (std::int32_t a = 0; static_cast<float>(a) < t; ++a)
        for (std::int32_t b = 0; static_cast<float>(b) < t; ++b) {
            index.add(item.meshIndex, flag, key, counter);
            instance.offsetX = a - h;
            instance.offsetY = b - h;
            instances.push_back(instance);
            ++counter;
        }
}

// One list shared by all callers that have no viewport list. Clearing it on each call keeps items
// pushed through an earlier reference from turning up later.
std::vector<RenderItem>& emptyItems() {
    static std::vector<RenderItem> items;
    items.clear();
    return items;
}

} // namespace

std::vector<RenderItem>& viewportPassItems(QvRenderTechnique technique, QvRenderLayer layer) {
    const QvEntity viewport = frameState().viewportData.entity;
    if (!QvGlobals->valid(viewport))
        return emptyItems();
    auto* lists = QvGlobals->try_get<QvRenderItemLists>(viewport);
    if (lists == nullptr)
        return emptyItems();
    return (*lists)[technique][layer];
}

std::vector<RenderItem>& getShadedRenderItems() {
    return viewportPassItems(QvRenderTechnique::kShaded, QvRenderLayer::kInside);
}

std::vector<RenderItem>& getWireframeRenderItems() {
    return viewportPassItems(QvRenderTechnique::kWireframe, QvRenderLayer::kInside);
}

std::vector<RenderItem>& getLimitRenderItems() {
    return viewportPassItems(QvRenderTechnique::kLimits, QvRenderLayer::kInside);
}

std::vector<RenderItem>& getCombinedOutlineRenderItems() {
    return viewportPassItems(QvRenderTechnique::kCombinedOutline, QvRenderLayer::kInside);
}

std::vector<RenderItem>& getGhostFrameRenderItems() {
    return viewportPassItems(QvRenderTechnique::kGhostFrames, QvRenderLayer::kInside);
}

std::vector<RenderItem>& getOutlineRenderItems(QvRenderLayer layer) {
    return viewportPassItems(QvRenderTechnique::kOutline, layer);
}

// Equal keys may come out in either order, as std::sort is not stable. The by-value vector is
// reused for the result.
std::vector<std::size_t> meshOrder(const std::vector<RenderItem>& items, std::vector<std::size_t> indices) {
    // Sorting indices by a packed key and copying once is cheaper than moving the large items around.
    std::vector<std::pair<std::uint64_t, std::size_t>> keys;
    keys.reserve(indices.size());
    for (const std::size_t i : indices) {
        // Flipping the top bit makes unsigned order match signed order: mesh -1 becomes 0x7fffffff
        // and mesh 0 becomes 0x80000000, so -1 still sorts first. The flag gets the same treatment
        // in its 16 bits.
        const auto mesh = std::uint64_t(std::uint32_t(items[i].meshIndex) ^ 0x80000000u);
        keys.emplace_back((mesh << 16) | std::uint16_t(lineFlagOf(items[i]) ^ std::int16_t(0x8000)), i);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < keys.size(); ++k)
        indices[k] = keys[k].second;
    return indices;
}

void sortRenderItemsByMeshIndex(std::vector<RenderItem>& items) {
    // Has to order items as the packed key in meshOrder does; otherwise a freshly sorted list
    // could fail the is_sorted test and be sorted again on the next call.
    const auto less = [](const RenderItem& a, const RenderItem& b) {
        return a.meshIndex != b.meshIndex ? a.meshIndex < b.meshIndex : lineFlagOf(a) < lineFlagOf(b);
    };
    // A list sorted last frame usually still is.
    if (std::is_sorted(items.begin(), items.end(), less))
        return;
    std::vector<std::size_t> all(items.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::vector<RenderItem> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : meshOrder(items, std::move(all)))
        sorted.push_back(items[i]);
    items = std::move(sorted);
}

// Distance is measured to the origin of an item's transform. Its square orders the same way
// without a root: offsets (3, 4, 0) and (0, 0, 6) give 25 and 36, so the second comes first. A
// not-a-number distance would break the ordering std::sort relies on.
void sortRenderItemsBackToFront(std::vector<RenderItem>& items) {
    const Math::Vector3f camera = frameState().viewportData.inverseView.translation();
    std::vector<std::pair<std::size_t, float>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Math::Vector3f p{items[i].transform.translation()};
        const Math::Vector3f d = camera - p;
        keys.emplace_back(i, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<RenderItem> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys)
        sorted.push_back(items[key.first]);
    items = std::move(sorted);
}

void createDrawCommands(const std::vector<RenderItem>& items, std::vector<DrawCommand>& drawCommands,
                        std::vector<Instance>& instances) {
    instances.reserve(instances.size() + items.size());
    CommandIndex index(drawCommands);
    std::int32_t counter = 0;
    for (const RenderItem& item : items) {
        const float t = item.isLine == 0 ? 1.0f : item.thickness;
        // Written as a negation so that a not-a-number thickness is skipped along with zero and
        // negative ones.
        if (!(t > 0.0f))
            continue;
        addThickCopies(item, t, index, instances, counter);
    }
}

void createDrawCommandsByRenderLayer(const std::vector<RenderItem>& items, std::vector<DrawCommand>& drawCommands,
                                     std::vector<Instance>& instances, QvRenderLayer layer) {
    instances.reserve(instances.size() + items.size());
    // Keyed by mesh alone, so items of one mesh with different line flags share a command, which
    // carries the flag of the item that opened it.
    std::unordered_map<std::int32_t, std::size_t> index;
    for (std::size_t i = 0; i < drawCommands.size(); ++i)
        index.try_emplace(drawCommands[i].meshIndex, i);
    std::int32_t counter = 0;
    for (const RenderItem& item : items) {
        if (item.layer != layer)
            continue;
        const auto [at, inserted] = index.try_emplace(item.meshIndex, drawCommands.size());
        if (inserted)
            drawCommands.push_back({item.meshIndex, 1, counter, lineFlagOf(item)});
        else
            ++drawCommands[at->second].instanceCount;
        instances.push_back(instanceOf(item, 0, 0));
        ++counter;
    }
}

void createLineDrawCommands(const std::vector<RenderItem>& items, std::vector<DrawCommand>& drawCommands,
                            std::vector<Instance>& instances, QvRenderLayer layer) {
    // Room for 20 copies per item is an estimate, not a limit: a thickness of 5 takes 25.
    instances.reserve(instances.size() + items.size() * 20);
    CommandIndex index(drawCommands);
    std::int32_t counter = 0;
    for (const RenderItem& item : items)
        if (item.layer == layer && item.thickness > 0.0f)
            addThickCopies(item, item.thickness, index, instances, counter);
}

void frustumCulling() {
    QvRenderFrameState& state = frameState();
    // The planes must come from this frame's view-projection matrix before an item is tested
    // against them.
    state.cameraFrustum.Update(state.viewportData.viewProjection);
    std::vector<RenderItem>& items = getShadedRenderItems();
    std::erase_if(items, [&](const RenderItem& item) {
        const AABB box{{item.bounds[0], item.bounds[1], item.bounds[2]},
                       {item.bounds[3], item.bounds[4], item.bounds[5]}};
        return !state.cameraFrustum.IntersectsAABB(box);
    });
}

// The slots match kLayerOrder in frame preparation, which reads the lines back by the same index.
// A layer outside these three is dropped silently, and an alpha of exactly 1 counts as opaque.
void addLine(const Line& line, QvRenderLayer layer) {
    std::size_t at = 0;
    switch (layer) {
    case QvRenderLayer::kBehind:
        at = 0;
        break;
    case QvRenderLayer::kInside:
        at = 1;
        break;
    case QvRenderLayer::kFront:
        at = 2;
        break;
    default:
        return;
    }
    LayerRenderData& data = frameState().renderData.layers[at];
    (line.color.a < 1.0f ? data.transparentLines : data.lines).push_back(line);
}

} // namespace Quorvel::Renderer3D::Backend
