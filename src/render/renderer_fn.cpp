#include "render/renderer_fn.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

QvSceneSurface QvRendererFn::getSurface(QvSceneSurfaceType) const {
    StandIns::reached("renderer front end", "Quorvel::QvRendererFn::getSurface");
    return {};
}

} // namespace Quorvel
