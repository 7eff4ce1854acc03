#include "render/viewport_fn.h"

#include "foundation/stand_ins.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"

namespace Quorvel {

bool QvViewportFn::isValid() const {
    return Scene::valid(_viewport) && Archetypes::archetype(_viewport) == kViewport;
}

Math::Vector2d QvViewportFn::mapTo(const Math::Vector3d&) const {
    StandIns::reached("renderer front end", "Quorvel::QvViewportFn::mapTo");
    return {0.0, 0.0};
}

} // namespace Quorvel
