#include "ui/graph_views.h"

namespace Quorvel::Renderer2D {

QvStatus renderDependencyGraph(void*) {
    return kFailure;
}

QvStatus renderSceneGraph(void*) {
    return kFailure;
}

} // namespace Quorvel::Renderer2D
