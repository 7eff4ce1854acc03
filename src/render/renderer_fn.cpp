#include "render/renderer_fn.h"

namespace Quorvel {

QvSceneSurface QvRendererFn::getSurface(QvSceneSurfaceType) const {
    return {};
}

} // namespace Quorvel
