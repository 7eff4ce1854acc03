// The queue of submitted draw lists that wait for the end of the frame's main user interface. It owns every list
// in it; a list queued twice is freed once. At the end of the frame each list is drawn through the GPU calls the
// render side registered (QvGuiRendererCalls): a list without effects straight into the open swap pass, a list with
// effects (only while the swap pass is open) into the effect image, its effects applied in order, then composited
// into the reopened swap pass with the product of its opacities and glow intensities, additively once it has a glow.
// An effect with a parameter that is not a finite number is left out (one warning per process). Under another
// render API, or without the registration, the lists are freed undrawn. Main thread only.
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
