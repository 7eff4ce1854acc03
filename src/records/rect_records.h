// Screen rectangles of the 2D layer: QvRect2D in GUI pixels (floats), QvRect2Di in grid cells. Containment and
// intersection are strict, so a rectangle never contains a point of its own border. The default QvRect2D runs from
// the largest float to the lowest, so it is empty and contains nothing until it is given corners.
#pragma once

#include <imgui/imgui.h>

#include <cfloat>
#include <cstdint>

struct QvCoord2D {
    std::int32_t x{0};
    std::int32_t y{0};
};

struct QvRect2Di {
    QvCoord2D topLeft;
    QvCoord2D bottomRight;
};

struct QvRect2D {
    ImVec2 topLeft{FLT_MAX, FLT_MAX};
    ImVec2 bottomRight{-FLT_MAX, -FLT_MAX};

    ImVec2 size() const { return {bottomRight.x - topLeft.x, bottomRight.y - topLeft.y}; }
    ImVec2 center() const {
        return {(bottomRight.x - topLeft.x) * 0.5f + topLeft.x, (bottomRight.y - topLeft.y) * 0.5f + topLeft.y};
    }
    bool contains(const ImVec2& p) const {
        return topLeft.x < p.x && p.x < bottomRight.x && topLeft.y < p.y && p.y < bottomRight.y;
    }
    bool intersects(const QvRect2D& other) const {
        return other.bottomRight.x > topLeft.x && other.bottomRight.y > topLeft.y && bottomRight.x > other.topLeft.x &&
               bottomRight.y > other.topLeft.y;
    }
};
