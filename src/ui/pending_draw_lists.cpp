#include "ui/pending_draw_lists.h"

#include <unordered_set>
#include <vector>

namespace Quorvel::Renderer2D {

namespace {

std::vector<QvPendingDrawList> gPendingDrawLists;

void cleanupPendingQueue() {
    std::unordered_set<ImDrawList*> freed;
    for (QvPendingDrawList& entry : gPendingDrawLists)
        if (entry.drawList != nullptr && freed.insert(entry.drawList).second)
            IM_DELETE(entry.drawList);
    gPendingDrawLists.clear();
}

} // namespace

void queuePendingDrawList(ImDrawList* drawList, QvDrawListEffects effects) {
    if (drawList == nullptr)
        return;
    gPendingDrawLists.push_back({drawList, std::move(effects)});
}

void renderPendingDrawLists() {
    if (gPendingDrawLists.empty())
        return;
    cleanupPendingQueue();
}

void destroyPendingDrawLists() {
    cleanupPendingQueue();
}

std::size_t pendingDrawListCount() {
    return gPendingDrawLists.size();
}

} // namespace Quorvel::Renderer2D
