// The renderer's function set over one viewport entity: the scene surfaces cached for it.
//
// Stand-in until the renderer front end arrives: no viewport caches a surface yet, so getSurface gives the empty
// surface. Main thread only.
#pragma once

#include <quorvel/render_types.h>
#include <quorvel/types.h>

namespace Quorvel {

class QvRendererFn {
public:
    explicit QvRendererFn(QvEntity viewport) : _viewport{viewport} {}

    // The cached surface of that type; the empty surface when none is cached or the viewport is not valid.
    QvSceneSurface getSurface(QvSceneSurfaceType type) const;

private:
    QvEntity _viewport;
};

} // namespace Quorvel
