/*
 * Keeps the lists that a viewport's items and lines are drawn into and takes them through a frame:
 * adds append to lists held as registry records, render() hands the viewport to the 3D layer, and
 * clear() empties the lists for the next frame. An add looks its list up once, then reuses the
 * pointer while a global epoch stands still; signals on the list records advance that epoch. Lines
 * emptied by clear() go to a pool in the registry context, which newLine() draws from whatever the
 * viewport.
 */
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "records/viewport.h"
#include "render/finite_items.h"
#include "render/renderer3d.h"

#include <utility>

namespace Quorvel {

namespace {

// The context's emplace returns a record that is already there, so the first signal creates the
// counter and later ones only raise it. The counter is shared: a change to one viewport's records
// makes handles of other viewports look their lists up again too.
void advanceDrawListEpoch(Ecs::Registry& registry, QvEntity) {
    ++registry.ctx().emplace<QvDrawListEpoch>().value;
}

// The lines clear() took out of the lists, kept with their storage for the lines drawn next: a scene draws about as
// many every frame, and each line's points would otherwise be allocated anew. Up to a bound, so that one frame of
// very many lines does not hold their memory for good.
struct QvLineSpares {
    static constexpr std::size_t kKept = 4096;
    std::vector<Line> lines;
};

} // namespace

// The reference is good only until the list next grows, so fill the line before adding another.
Line& QvRendererFn::newLine(std::vector<Line>& list) {
    auto* spares = QvGlobals->ctx().find<QvLineSpares>();
    if (spares == nullptr || spares->lines.empty())
        return list.emplace_back();
    // A spare still carries the points, widths and style it was last drawn with, so these are
    // reset below; clearing the vectors keeps their capacity, which is the point of the pool.
    Line& line = list.emplace_back(std::move(spares->lines.back()));
    spares->lines.pop_back();
    line.points.clear();
    line.widths.clear();
    line.color = QvColor{};
    line.thickness = 1;
    return line;
}

QvRendererFn::QvRendererFn(QvEntity viewport) : _viewport{viewport}, _drawShaded{false} {
    if (QvGlobals->valid(viewport))
        if (const auto* record = QvGlobals->try_get<QvViewportComponent>(viewport))
            _drawShaded = record->drawShaded;
    // Connecting again replaces the earlier connection, so every handle may make sure of it.
    QvGlobals->on_construct<QvRenderItemLists>().connect<&advanceDrawListEpoch>();
    // clear() relies on this signal: its replace calls are what make remembered list pointers
    // expire.
    QvGlobals->on_update<QvRenderItemLists>().connect<&advanceDrawListEpoch>();
    QvGlobals->on_destroy<QvRenderItemLists>().connect<&advanceDrawListEpoch>();
    QvGlobals->on_construct<QvRenderLineLists>().connect<&advanceDrawListEpoch>();
    QvGlobals->on_update<QvRenderLineLists>().connect<&advanceDrawListEpoch>();
    QvGlobals->on_destroy<QvRenderLineLists>().connect<&advanceDrawListEpoch>();
}

QvRenderApi QvRendererFn::api() const {
    const auto* state = QvGlobals->ctx().find<QvRenderStateComponent>();
    return state != nullptr ? state->api : kRenderApiNone;
}

// The validity test must come first, as all_of may not be asked about a dead entity.
bool QvRendererFn::isValid() const {
    return QvGlobals->valid(_viewport) && QvGlobals->all_of<QvRenderItemLists, QvRenderLineLists>(_viewport);
}

std::vector<RenderItem>* QvRendererFn::listOf(QvRenderTechnique technique, QvRenderLayer layer) const {
    const auto* epoch = QvGlobals->ctx().find<QvDrawListEpoch>();
    const std::uint64_t now = epoch != nullptr ? epoch->value : 0;
    if (_last.items != nullptr && _last.epochRecord == epoch && _last.epoch == now && _last.technique == technique &&
        _last.layer == layer)
        return _last.items;
    // A component lookup checks the handle's version, so it finds nothing on a dead entity.
    auto* lists = QvGlobals->try_get<QvRenderItemLists>(_viewport);
    // A viewport with item lists but no line lists is refused, to agree with isValid().
    if (lists == nullptr || !QvGlobals->all_of<QvRenderLineLists>(_viewport))
        return nullptr;
    // The subscripts create a missing technique or layer in place. That fires no signal, so the
    // epoch and other remembered pointers stand.
    _last = {epoch, now, technique, layer, &(*lists)[technique][layer]};
    return _last.items;
}

std::vector<Line>* QvRendererFn::lineListOf(QvRenderLayer layer) const {
    const auto* epoch = QvGlobals->ctx().find<QvDrawListEpoch>();
    const std::uint64_t now = epoch != nullptr ? epoch->value : 0;
    if (_lastLines.lines != nullptr && _lastLines.epochRecord == epoch && _lastLines.epoch == now &&
        _lastLines.layer == layer)
        return _lastLines.lines;
    if (!isValid())
        return nullptr;
    _lastLines = {epoch, now, layer, &QvGlobals->get<QvRenderLineLists>(_viewport)[layer]};
    return _lastLines.lines;
}

QvStatus QvRendererFn::addItem(const RenderItem& item, QvRenderTechnique technique, QvRenderLayer layer) const {
    std::vector<RenderItem>* list = listOf(technique, layer);
    if (list == nullptr)
        return kInvalid;
    if (!Render::isFinite(item))
        return kIgnored;
    list->push_back(item);
    return kSuccess;
}

QvStatus QvRendererFn::addLine(const Line& line, QvRenderLayer layer) const {
    return addLine(Line{line}, layer);
}

// The line is moved from only on success; a refused one stays with the caller.
QvStatus QvRendererFn::addLine(Line&& line, QvRenderLayer layer) const {
    std::vector<Line>* list = lineListOf(layer);
    if (list == nullptr)
        return kInvalid;
    if (!Render::isFinite(line))
        return kIgnored;
    list->push_back(std::move(line));
    return kSuccess;
}

std::uint64_t QvRendererFn::itemCount(QvRenderTechnique technique) const {
    if (!isValid())
        return 0;
    const auto& lists = QvGlobals->get<QvRenderItemLists>(_viewport);
    const auto found = lists.find(technique);
    if (found == lists.end())
        return 0;
    std::uint64_t count = 0;
    for (const auto& [layer, items] : found->second)
        count += items.size();
    return count;
}

// Keys survive with empty lists. Until each replace the registry holds a moved-from record, and
// the item lists' update signal fires while the line lists are still in that state, so its
// listeners must not read them.
QvStatus QvRendererFn::clear() const {
    if (!isValid())
        return kInvalid;
    // The lists are emptied but keep their storage: a viewport draws about as much every frame, and growing
    // thousands of large items from nothing each frame costs many times the drawing itself.
    QvRenderItemLists items = std::move(QvGlobals->get<QvRenderItemLists>(_viewport));
    for (auto& [technique, layers] : items)
        for (auto& [layer, list] : layers)
            list.clear();
    QvRenderLineLists lines = std::move(QvGlobals->get<QvRenderLineLists>(_viewport));
    auto& spares = QvGlobals->ctx().emplace<QvLineSpares>().lines;
    for (auto& [layer, list] : lines) {
        for (Line& line : list) {
            // Leaves only the inner loop, so the remaining layers are still emptied. With 4000
            // spares held and 200 lines in a layer, 96 are kept and the other 104 are freed by the
            // clear below.
            if (spares.size() == QvLineSpares::kKept)
                break;
            spares.push_back(std::move(line));
        }
        list.clear();
    }
    QvGlobals->replace<QvRenderItemLists>(_viewport, std::move(items));
    QvGlobals->replace<QvRenderLineLists>(_viewport, std::move(lines));
    return kSuccess;
}

QvStatus QvRendererFn::render() const {
    return isValid() ? Renderer3D::renderViewport(_viewport) : kInvalid;
}

QvSceneSurface QvRendererFn::getSurface(QvSceneSurfaceType type) const {
    if (!isValid())
        return {};
    const auto* cache = QvGlobals->try_get<QvViewportSurfaceCacheComponent>(_viewport);
    if (cache == nullptr)
        return {};
    const auto found = cache->surfaces.find(type);
    return found != cache->surfaces.end() ? found->second : QvSceneSurface{};
}

void QvRendererFn::cacheSurface(bool copy) const {
    if (!isValid())
        return;
    auto* cache = QvGlobals->try_get<QvViewportSurfaceCacheComponent>(_viewport);
    if (cache == nullptr)
        return;
    const auto usable = [](const QvSceneSurface& s) { return s.handle != 0 && s.width >= 1 && s.height >= 1; };
    QvSceneSurface surface = Renderer3D::getSceneSurface(QvSceneSurfaceType::kFinalImage);
    if (usable(surface) && copy)
        surface = Renderer3D::copySceneSurface(surface);
    // Tested again because the copy itself may fail; the uncopied image is then not cached in its
    // place.
    if (!usable(surface)) {
        cache->surfaces.erase(QvSceneSurfaceType::kFinalImage);
        return;
    }
    cache->surfaces.clear();
    cache->surfaces.emplace(QvSceneSurfaceType::kFinalImage, surface);
}

} // namespace Quorvel
