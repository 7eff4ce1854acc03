#include "render/renderer_fn.h"

#include "archetypes/components/viewport.h"
#include "foundation/registry/globals.h"
#include "render/renderer3d.h"

#include <cmath>

namespace Quorvel {

QvRendererFn::QvRendererFn(QvEntity viewport) : _viewport{viewport}, _drawShaded{false} {
    if (QvGlobals->valid(viewport))
        if (const auto* record = QvGlobals->try_get<QvViewportComponent>(viewport))
            _drawShaded = record->drawShaded;
}

QvRenderApi QvRendererFn::api() const {
    const auto* state = QvGlobals->ctx().find<QvRenderStateComponent>();
    return state != nullptr ? state->api : kRenderApiNone;
}

bool QvRendererFn::isValid() const {
    return QvGlobals->valid(_viewport) && QvGlobals->all_of<QvRenderItemLists, QvRenderLineLists>(_viewport);
}

QvStatus QvRendererFn::addItem(const RenderItem& item, QvRenderTechnique technique, QvRenderLayer layer) const {
    if (!isValid())
        return kInvalid;
    QvGlobals->get<QvRenderItemLists>(_viewport)[technique][layer].push_back(item);
    return kSuccess;
}

QvStatus QvRendererFn::addLine(const Line& line, QvRenderLayer layer) const {
    if (!isValid())
        return kInvalid;
    QvGlobals->get<QvRenderLineLists>(_viewport)[layer].push_back(line);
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

QvStatus QvRendererFn::clear() const {
    if (!isValid())
        return kInvalid;
    QvGlobals->replace<QvRenderItemLists>(_viewport);
    QvGlobals->replace<QvRenderLineLists>(_viewport);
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
    if (!usable(surface)) {
        cache->surfaces.erase(QvSceneSurfaceType::kFinalImage);
        return;
    }
    cache->surfaces.clear();
    cache->surfaces.emplace(QvSceneSurfaceType::kFinalImage, surface);
}

} // namespace Quorvel
