// The 2D layer's views of the dependency graph and the scene graph, drawn into a layout node of the interface.
//
// Stand-in until the 2D layer and its graph views arrive: there is no interface layer to draw with, so both report
// kFailure. Main thread only.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::Renderer2D {

// The layout node is the interface's own node type, passed untyped by hosts; kFailure for a null node.
QvStatus renderDependencyGraph(void* layoutNode);
QvStatus renderSceneGraph(void* layoutNode);

} // namespace Quorvel::Renderer2D
