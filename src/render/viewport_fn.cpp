#include "render/viewport_fn.h"

#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"

namespace Quorvel {

bool QvViewportFn::isValid() const {
    return Scene::valid(_viewport) && Archetypes::archetype(_viewport) == kViewport;
}

Math::Vector2d QvViewportFn::mapTo(const Math::Vector3d&) const {
    return {0.0, 0.0};
}

} // namespace Quorvel
