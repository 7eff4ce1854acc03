// The renderer's entry points that the Python module's render submodule calls, handed over at start-up by the
// composition root (the renderer sits beside the interpreter, not below it). A missing record, or a null entry,
// makes the submodule raise RuntimeError "The renderer is not available".
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct QvRenderModuleCalls {
    bool (*isGuestRenderer)(){nullptr};
    double (*getDrawScale)(QvEntity entity){nullptr};
    Quorvel::Math::Vector2d (*worldToViewport)(const Quorvel::Math::Vector3d& point, QvEntity viewport){nullptr};
    Quorvel::Math::Vector3d (*getViewAxis)(const Quorvel::Math::Matrix4d& matrix, QvEntity viewport){nullptr};
    QvEntity (*getViewport)(int index){nullptr};
    QvEntity (*currentWindow)(){nullptr};
    QvEntity (*lastWindow)(){nullptr};
    QvEntity (*focusedViewport)(QvEntity window){nullptr};
    QvEntity (*camera)(QvEntity viewport){nullptr};
    QvStatus (*renderWindow)(QvEntity window){nullptr};
    bool (*isIdle)(){nullptr};
    Quorvel::Math::Vector2i (*getRenderTargetSize)(){nullptr};
    QvSceneSurface (*getSceneSurface)(QvSceneSurfaceType type){nullptr};
    QvSceneSurface (*getViewportSceneSurface)(QvEntity viewport, QvSceneSurfaceType type){nullptr};
    QvSceneSurface (*copySceneSurface)(const QvSceneSurface& surface){nullptr};
    QvImageCapture (*captureFromSurface)(const QvSceneSurface& surface){nullptr};
    QvImageCapture (*captureSwapMirror)(){nullptr};
    QvImageCapture (*captureViewport)(QvEntity viewport, QvSceneSurfaceType type, int width, int height){nullptr};
    std::vector<std::uint8_t> (*encodeToPng)(const QvImageCapture& capture, int maxWidth){nullptr};
    QvStatus (*viewportToImage)(const std::string& path){nullptr};
    QvStatus (*viewportToBase64)(std::string& out, int width){nullptr};

    // The viewport and window function sets.
    Quorvel::Math::Vector2d (*viewportMapTo)(QvEntity viewport, const Quorvel::Math::Vector3d& world){nullptr};
    void (*viewportSetFocus)(QvEntity viewport){nullptr};
    void (*viewportComputeProjection)(QvEntity viewport){nullptr};
    // The node is not owned; null stores none.
    void (*viewportSetLayoutNode)(QvEntity viewport, void* node){nullptr};
    bool (*windowOwnsUi)(QvEntity window){nullptr};
    std::vector<QvEntity> (*windowViewports)(QvEntity window){nullptr};
    std::vector<QvEntity> (*windowVisibleViewports)(QvEntity window){nullptr};
    QvEntity (*windowGetViewport)(QvEntity window, int index){nullptr};
    void (*windowSetFocus)(QvEntity window){nullptr};
};
