// How the renderer's function set builds an item in place at the end of its list, so that the large record is
// written once rather than built and copied: `fill` writes the fields over the defaults, and an item that turns
// out not finite is taken out again, leaving the list as it was. `fill` must not add to the lists itself, and leaves
// the previous transform at the defaults' unless the call says Moving.
#pragma once

#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "render/finite_items.h"
#include "render/renderer_fn.h"

#include <vector>

namespace Quorvel {

template <bool Moving, class Fill>
[[gnu::always_inline]] inline QvStatus QvRendererFn::emplaceItem(QvRenderTechnique technique, QvRenderLayer layer,
                                                                 const Fill& fill) const {
    // The list added to last, vouched for by the draw-list epoch, without a call: items come by the thousand,
    // mostly under the keys of the one before.
    const auto* epoch = QvGlobals->ctx().find<QvDrawListEpoch>();
    std::vector<RenderItem>* list = _last.items;
    if (list == nullptr || _last.epochRecord != epoch || _last.epoch != (epoch != nullptr ? epoch->value : 0) ||
        _last.technique != technique || _last.layer != layer)
        list = listOf(technique, layer);
    if (list == nullptr)
        return kInvalid;
    // Copied from a finished default item: building the defaults field by field zero-fills the three matrices
    // first, which costs more than the copy.
    static const RenderItem defaults;
    RenderItem& item = list->emplace_back(defaults);
    fill(item);
    if (!(Moving ? Render::isFinite(item) : Render::isFiniteStill(item))) {
        list->pop_back();
        return kIgnored;
    }
    return kSuccess;
}

} // namespace Quorvel
