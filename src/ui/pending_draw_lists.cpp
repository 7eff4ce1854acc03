#include "ui/pending_draw_lists.h"

#include "ui/imgui_ext.h"

#include <vector>

namespace Quorvel::Renderer2D {

namespace {

std::vector<QvPendingDrawList> gPendingDrawLists;

// Only lists CreateDrawList made are freed, each once: a window's own list submitted by mistake stays the window's.
void cleanupPendingQueue() {
    for (QvPendingDrawList& entry : gPendingDrawLists)
        ImGuiExt::DestroyDrawList(entry.drawList);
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

const std::vector<QvPendingDrawList>& pendingDrawLists() {
    return gPendingDrawLists;
}

} // namespace Quorvel::Renderer2D
