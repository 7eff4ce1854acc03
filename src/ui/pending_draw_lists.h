// The queue of submitted draw lists that wait for the end of the frame's main user interface. It owns every list
// in it; a list queued twice is freed once. Drawing the lists belongs to the GPU backend's effect passes, which are
// not reached from here yet: every frame the queue is freed undrawn, as for a render API without those passes.
// Main thread only.
#pragma once

#include "ui/imgui_ext.h"

#include <vector>

struct QvPendingDrawList {
    ImDrawList* drawList{nullptr};
    QvDrawListEffects effects;
};

namespace Quorvel::Renderer2D {

// A null list is ignored, its effects dropped.
void queuePendingDrawList(ImDrawList* drawList, QvDrawListEffects effects);
void renderPendingDrawLists();
void destroyPendingDrawLists();
// The queue as it stands, oldest first, for the passes that draw it.
const std::vector<QvPendingDrawList>& pendingDrawLists();

} // namespace Quorvel::Renderer2D
