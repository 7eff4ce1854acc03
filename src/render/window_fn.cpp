#include "render/window_fn.h"

#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"

namespace Quorvel {

bool QvWindowFn::isValid() const {
    return Scene::valid(_window) && Archetypes::archetype(_window) == kWindow;
}

Math::Vector2i QvWindowFn::getSize() const {
    return {0, 0};
}

QvEntity QvWindowFn::getViewport(int) const {
    return QvNull;
}

} // namespace Quorvel
