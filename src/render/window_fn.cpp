#include "render/window_fn.h"

#include "foundation/stand_ins.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"

namespace Quorvel {

bool QvWindowFn::isValid() const {
    return Scene::valid(_window) && Archetypes::archetype(_window) == kWindow;
}

Math::Vector2i QvWindowFn::getSize() const {
    StandIns::reached("renderer front end", "Quorvel::QvWindowFn::getSize");
    return {0, 0};
}

QvEntity QvWindowFn::getViewport(int) const {
    StandIns::reached("renderer front end", "Quorvel::QvWindowFn::getViewport");
    return QvNull;
}

} // namespace Quorvel
