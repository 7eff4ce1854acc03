#include "ui/graph_views.h"

#include "foundation/stand_ins.h"

namespace Quorvel::Renderer2D {

QvStatus renderDependencyGraph(void*) {
    StandIns::reached("graph views", "Quorvel::Renderer2D::renderDependencyGraph");
    return kFailure;
}

QvStatus renderSceneGraph(void*) {
    StandIns::reached("graph views", "Quorvel::Renderer2D::renderSceneGraph");
    return kFailure;
}

} // namespace Quorvel::Renderer2D
