// The renderer's entry points that the Python module's render submodule calls, handed over at start-up by the
// composition root (the renderer sits beside the interpreter, not below it). A missing record, or a null entry,
// makes the submodule raise RuntimeError "The renderer is not available".
#pragma once

#include "records/render_key_records.h"
#include "records/render_records.h"
#include "records/render_style_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quorvel {
// A forward declaration is enough here because the table handles the class through references and
// shared_ptr. Code that includes this header does not need the definition, and the shared_ptr
// keeps the deleter it was given where the object was made.
class QvRendererFn;
}

// Each entry is a plain function pointer, so calls go from the submodule to the renderer without
// either side including the other's code. A new entry needs the same nullptr initialiser: without
// it a default-initialised record would hold an indeterminate pointer, and the test for a null
// entry would mean nothing. Captureless functions fit; anything with state must keep it elsewhere.
struct QvRenderModuleCalls {
    bool (*isGuestRenderer)(){nullptr};
    double (*getDrawScale)(QvEntity entity){nullptr};
    // The point comes first and the viewport second, the reverse of viewportMapTo below. The
    // result has two components, so no depth is handed back.
    Quorvel::Math::Vector2d (*worldToViewport)(const Quorvel::Math::Vector3d& point, QvEntity viewport){nullptr};
    Quorvel::Math::Vector3d (*getViewAxis)(const Quorvel::Math::Matrix4d& matrix, QvEntity viewport){nullptr};
    // Takes an index alone, where windowGetViewport also names the window.
    QvEntity (*getViewport)(int index){nullptr};
    QvEntity (*currentWindow)(){nullptr};
    QvEntity (*lastWindow)(){nullptr};
    QvEntity (*focusedViewport)(QvEntity window){nullptr};
    QvEntity (*camera)(QvEntity viewport){nullptr};
    QvStatus (*renderWindow)(QvEntity window){nullptr};
    bool (*isIdle)(){nullptr};
    Quorvel::Math::Vector2i (*getRenderTargetSize)(){nullptr};
    QvSceneSurface (*getSceneSurface)(QvSceneSurfaceType type){nullptr};
    // Names the viewport explicitly; getSceneSurface has no such argument, so its result rests on
    // the renderer's own state.
    QvSceneSurface (*getViewportSceneSurface)(QvEntity viewport, QvSceneSurfaceType type){nullptr};
    QvSceneSurface (*copySceneSurface)(const QvSceneSurface& surface){nullptr};
    QvImageCapture (*captureFromSurface)(const QvSceneSurface& surface){nullptr};
    QvImageCapture (*captureSwapMirror)(){nullptr};
    QvImageCapture (*captureViewport)(QvEntity viewport, QvSceneSurfaceType type, int width, int height){nullptr};
    // The bytes are returned by value, so they belong to the caller and do not depend on the
    // capture staying alive.
    std::vector<std::uint8_t> (*encodeToPng)(const QvImageCapture& capture, int maxWidth){nullptr};
    QvStatus (*viewportToImage)(const std::string& path){nullptr};
    // The text comes back through out because the return value is taken by the status; check the
    // status before using the text.
    QvStatus (*viewportToBase64)(std::string& out, int width){nullptr};

    // The viewport and window function sets.
    Quorvel::Math::Vector2d (*viewportMapTo)(QvEntity viewport, const Quorvel::Math::Vector3d& world){nullptr};
    // Returns nothing, so a caller learns of no failure from the call itself.
    void (*viewportSetFocus)(QvEntity viewport){nullptr};
    void (*viewportComputeProjection)(QvEntity viewport){nullptr};
    // The node is not owned; null stores none.
    void (*viewportSetLayoutNode)(QvEntity viewport, void* node){nullptr};
    bool (*windowOwnsUi)(QvEntity window){nullptr};
    std::vector<QvEntity> (*windowViewports)(QvEntity window){nullptr};
    std::vector<QvEntity> (*windowVisibleViewports)(QvEntity window){nullptr};
    QvEntity (*windowGetViewport)(QvEntity window, int index){nullptr};
    void (*windowSetFocus)(QvEntity window){nullptr};

    // The renderer function set over one viewport, made once per script object: it copies the viewport's
    // drawShaded when made. Every entry below takes it back.
    using Renderer = Quorvel::QvRendererFn;
    using Matrix = Quorvel::Math::Matrix4d;
    using Vector = Quorvel::Math::Vector3d;
    // The script object shares ownership through this pointer, while the entries below take only a
    // reference. The caller must therefore hold the pointer for the whole of each call.
    std::shared_ptr<const Renderer> (*rendererMake)(QvEntity viewport){nullptr};
    QvRenderApi (*rendererApi)(const Renderer& renderer){nullptr};
    QvStatus (*rendererRender)(const Renderer& renderer){nullptr};
    QvStatus (*rendererClear)(const Renderer& renderer){nullptr};
    // Counts under one technique, so a total over several techniques takes one call for each.
    std::uint64_t (*rendererItemCount)(const Renderer& renderer, QvRenderTechnique technique){nullptr};
    void (*rendererCacheSurface)(const Renderer& renderer, bool copy){nullptr};
    QvSceneSurface (*rendererGetSurface)(const Renderer& renderer, QvSceneSurfaceType type){nullptr};
    // The three line entries ask for QvStrokeStyle itself, not the base style, so a wireframe or
    // fill style does not compile here.
    QvStatus (*rendererSubmitLine)(const Renderer& renderer, const Vector& a, const Vector& b,
                                   const QvStrokeStyle& style){nullptr};
    QvStatus (*rendererSubmitLines)(const Renderer& renderer, const std::vector<Vector>& points,
                                    const QvStrokeStyle& style){nullptr};
    // The thicknesses are a list apart from the points, and style carries a thickness of its own
    // as well. Nothing in the signature ties the two lengths together.
    QvStatus (*rendererSubmitPolyLine)(const Renderer& renderer, const std::vector<Vector>& points,
                                       const std::vector<double>& thicknesses, const QvStrokeStyle& style){nullptr};
    // QvRenderStyle is abstract, so the reference keeps the concrete style and its virtual
    // variant() decides the kind of drawing. For example, a QvWireframeStyle gives 0 and a
    // QvFillStyle gives 1 through this same entry.
    QvStatus (*rendererSubmitBox)(const Renderer& renderer, const Matrix& matrix, const Vector& extents,
                                  const QvRenderStyle& style){nullptr};
    QvStatus (*rendererSubmitSphere)(const Renderer& renderer, const Vector& position, double radius,
                                     const QvRenderStyle& style){nullptr};
    QvStatus (*rendererSubmitCircle)(const Renderer& renderer, const Matrix& matrix, double radius,
                                     const QvRenderStyle& style){nullptr};
    QvStatus (*rendererSubmitSquare)(const Renderer& renderer, const Matrix& matrix,
                                     const Quorvel::Math::Vector2d& extents, const QvRenderStyle& style){nullptr};
    // The segment count follows the style, so it is easy to misplace among the numeric arguments;
    // the two angles are plain doubles whose order matters.
    QvStatus (*rendererSubmitArc)(const Renderer& renderer, const Matrix& matrix, double radius, double startAngle,
                                  double endAngle, const QvRenderStyle& style, int numSegments){nullptr};
    QvStatus (*rendererSubmitAnnulus)(const Renderer& renderer, const Matrix& matrix, double innerRadius,
                                      double outerRadius, const QvRenderStyle& style, int numSegments){nullptr};
    QvStatus (*rendererSubmitCone)(const Renderer& renderer, const Matrix& matrix, double radius, double height,
                                   const QvRenderStyle& style){nullptr};
    // The axis and height follow from the two points instead of a matrix: an apex at (0, 3, 0)
    // over a base centre at (0, 1, 0) describes a cone 2 high along y.
    QvStatus (*rendererSubmitConeApex)(const Renderer& renderer, const Vector& apex, const Vector& baseCenter,
                                       double radius, const QvRenderStyle& style){nullptr};
    QvStatus (*rendererSubmitOutline)(const Renderer& renderer, QvEntity entity, const QvColor& color, double thickness,
                                      bool combined){nullptr};
    // The matrix is given by the caller, where rendererSubmitOutline passes the entity alone.
    // Colour and thickness are loose arguments in both, so no style object or layer is involved.
    QvStatus (*rendererSubmitOutlineAt)(const Renderer& renderer, QvEntity entity, const Matrix& matrix,
                                        const QvColor& color, double thickness, bool combined, int group){nullptr};
    QvStatus (*rendererSubmitGhostAt)(const Renderer& renderer, QvEntity entity, const Matrix& matrix,
                                      const QvColor& color){nullptr};
    QvStatus (*rendererSubmitHighlight)(const Renderer& renderer, QvEntity entity, const QvColor& color,
                                        double amount){nullptr};
    // Two integers and two colours stand side by side here, before and then after, so swapped
    // arguments still compile.
    QvStatus (*rendererSubmitOnionSkin)(const Renderer& renderer, QvEntity scene, int frame, int before, int after,
                                        const QvColor& beforeColor, const QvColor& afterColor,
                                        const std::vector<QvEntity>& markers, bool ghosts, bool outlines,
                                        double thickness){nullptr};
    QvStatus (*rendererSubmitHuman)(const Renderer& renderer, const Matrix& matrix, double scale,
                                    const QvRenderStyle& style){nullptr};
    // Takes a position because under a perspective projection the world size of a pixel grows with
    // distance from the camera.
    double (*rendererWorldUnitsPerScreenPixel)(const Renderer& renderer, const Vector& worldPosition){nullptr};
};
