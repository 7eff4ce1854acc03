// Script objects of layout nodes, widgets included: a view whose node was destroyed natively is retired and points
// nowhere, so every call through it checks first and raises RuntimeError instead of reaching freed memory.
#pragma once

#include "ui/layout/yoga_node.h"

namespace Quorvel::PythonModule {

// The node behind a script's object; RuntimeError for a retired view or null.
Yoga::Node& liveNode(Yoga::Node* node);

} // namespace Quorvel::PythonModule
