// How an immediate primitive is drawn: the layer it goes to, its colour, line width and depth bias, and as what kind
// of drawing (variant 0 wire, 1 unlit fill, 2 lit surface, shaded or matte, 3 stroke). applyTo writes the style into
// a render item and touches nothing else of it; the primitive picks the mesh and technique from the variant. Plain
// values, passed by const reference and never kept by the renderer.
#pragma once

#include "records/draw_list_records.h"
#include "records/render_key_records.h"

#include <quorvel/values.h>

#include <cstdint>

struct QvRenderStyle {
    QvRenderLayer layer{QvRenderLayer::kInside};
    QvColor color{1.0f, 1.0f, 1.0f, 1.0f};
    double thickness{1.0};
    double depthOffset{0.0};

    QvRenderStyle() = default;
    QvRenderStyle(const QvRenderStyle&) = default;
    QvRenderStyle& operator=(const QvRenderStyle&) = default;
    virtual ~QvRenderStyle() = default;
    virtual void applyTo(RenderItem& item) const = 0;
    virtual std::uint16_t variant() const = 0;

protected:
    void applyCommon(RenderItem& item) const {
        item.color = color;
        item.depthOffset = static_cast<float>(depthOffset);
    }
};

struct QvWireframeStyle : QvRenderStyle {
    bool hiddenLines{false};

    void applyTo(RenderItem& item) const override {
        applyCommon(item);
        item.thickness = static_cast<float>(thickness);
        item.isLine = 1;
        item.lit = 0;
        item.castShadow = false;
        item.receiveShadow = false;
    }
    std::uint16_t variant() const override { return 0; }
};

struct QvFillStyle : QvRenderStyle {
    void applyTo(RenderItem& item) const override {
        applyCommon(item);
        item.isLine = 0;
        item.lit = 0;
        item.castShadow = false;
        item.receiveShadow = false;
    }
    std::uint16_t variant() const override { return 1; }
};

// lightingMode and backfaceCulling are carried for scripts; a shaded item always casts and receives shadows.
struct QvShadedStyle : QvRenderStyle {
    QvLightingModel lightingMode{QvLightingModel::kPhong};
    bool castShadow{true};
    bool receiveShadow{true};
    bool backfaceCulling{true};

    void applyTo(RenderItem& item) const override {
        applyCommon(item);
        item.isLine = 0;
        item.lit = 1;
        item.castShadow = true;
        item.receiveShadow = true;
    }
    std::uint16_t variant() const override { return 2; }
};

struct QvMatteStyle : QvRenderStyle {
    bool occlude{true};

    void applyTo(RenderItem& item) const override {
        applyCommon(item);
        item.isLine = 0;
        item.lit = 1;
        item.castShadow = false;
        item.receiveShadow = true;
        item.matte = true;
        item.occlude = occlude;
    }
    std::uint16_t variant() const override { return 2; }
};

struct QvStrokeStyle : QvRenderStyle {
    bool combined{false};

    void applyTo(RenderItem& item) const override {
        applyCommon(item);
        item.thickness = static_cast<float>(thickness);
        item.isLine = 1;
        item.lit = 0;
        item.castShadow = false;
        item.receiveShadow = false;
    }
    std::uint16_t variant() const override { return 3; }
};
