// The overlay passes' tests: the top view of a 64 x 64 viewport with items filed by technique and layer, one
// frame recorded as the frame renderer orders the passes of the HDR scene pass, and its pixels read by window
// position or by world position on the floor plane.
#pragma once

#include "render/webgpu/ghost_pass.h"
#include "render/webgpu/immediate_pass.h"
#include "render/webgpu/limits_pass.h"
#include "render/webgpu/outline_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/sky_pass.h"
#include "render/webgpu/wire_pass.h"

#include "top_view_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace QvTest {

// Lets an overlay test file lines or render items for the current viewport, draw one frame and
// check colours at chosen pixels. Tests fill the lists through lines() and items(), then call
// render(), which prepares the frame, records the passes and replaces the shared pixel buffer;
// at(), atWorld() and greenPixelsInRow() read that buffer, so they describe the last rendered
// frame. The list accessors return references into the registry, so changes made through them
// reach the next frame directly.
struct Rgba {
    int r, g, b, a;
};

class OverlayPassTest : public TopViewTest {
protected:
    void SetUp() override {
        TopViewTest::SetUp();
        if (IsSkipped())
            return;
        auto& p = Quorvel::Renderer3D::WebGPU::passes();
        ASSERT_NE(p.wire, nullptr);
        ASSERT_NE(p.wire->pipeline, nullptr);
        ASSERT_NE(p.ghost, nullptr);
        ASSERT_NE(p.ghost->pipeline, nullptr);
        ASSERT_NE(p.immediate, nullptr);
        ASSERT_NE(p.immediate->opaquePipeline, nullptr);
        ASSERT_NE(p.immediateLines, nullptr);
        ASSERT_NE(p.immediateLines->opaquePipeline, nullptr);
        ASSERT_NE(p.limits, nullptr);
        ASSERT_NE(p.limits->pipeline, nullptr);
        ASSERT_NE(p.outline, nullptr);
        ASSERT_NE(p.outline->colorPipeline, nullptr);
        // Items made by item() name this entity as their owner, so it has to exist before a test
        // builds one.
        body = QvGlobals->create();
        QvGlobals->emplace_or_replace<QvRenderLineLists>(viewport);
    }

    void TearDown() override {
        if (viewport != QvNull) {
            // The defaults come from a freshly constructed cache, so a test may change either
            // ghost option without carrying it into the next test.
            options().ghostBlendMode = QvOptionCache{}.ghostBlendMode;
            options().ghostOpacity = QvOptionCache{}.ghostOpacity;
            QvGlobals->destroy(body);
        }
        TopViewTest::TearDown();
    }

    static QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }

    std::vector<Line>& lines(QvRenderLayer layer = QvRenderLayer::kInside) {
        return QvGlobals->get<QvRenderLineLists>(viewport)[layer];
    }

    std::vector<RenderItem>& items(QvRenderTechnique technique, QvRenderLayer layer = QvRenderLayer::kInside) {
        return QvGlobals->get<QvRenderItemLists>(viewport)[technique][layer];
    }

    // An item of the primitive at x, z on the floor plane, scaled by `size`.
    RenderItem item(RenderItem::PrimitiveType type, double x, double z, double size, QvColor colour, bool line) {
        RenderItem made;
        made.meshIndex = Quorvel::Renderer3D::Backend::getPrimitiveMeshIndex(type);
        made.isLine = line ? 1 : 0;
        made.primitiveType = type;
        made.transform =
            Quorvel::Math::Matrix4d::translation({x, 0, z}) * Quorvel::Math::Matrix4d::scaling({size, size, size});
        made.color = colour;
        made.entity = body;
        const float h = float(size);
        // The box reaches `size` to each side of the centre: x 1, z 2 and size 0.5 give a minimum
        // of (0.5, -0.5, 1.5) and a maximum of (1.5, 0.5, 2.5).
        made.bounds = {float(x) - h, -h, float(z) - h, float(x) + h, h, float(z) + h};
        return made;
    }

    void render() {
        // Preparation comes before recording, so lists must be filled before render() is called;
        // later edits show only in another frame.
        Quorvel::Renderer3D::Backend::prepareFrame(viewport);
        renderSceneImage(
            kSize, {0, 0, 0, 0},
            [this](QvGpuRenderPass pass) {
                auto& p = Quorvel::Renderer3D::WebGPU::passes();
                p.sky->draw(pass);
                p.scene->draw(pass);
                p.limits->draw(pass);
                p.immediate->draw(pass, viewport);
                p.immediateLines->draw(pass, viewport);
                p.wire->draw(pass);
                p.outline->draw(pass);
                p.ghost->draw(pass);
            },
            pixels);
    }

    Rgba at(int x, int y) const {
        // Rows are stepped by the padded pitch rather than by the image width. With 64 pixels a
        // row takes 256 bytes, so pixel (3, 2) starts at 2 * 256 + 3 * 4 = 524.
        const std::uint8_t* p = &pixels.at(std::size_t(y) * readbackPitch(kSize) + std::size_t(x) * 4);
        return {p[0], p[1], p[2], p[3]};
    }

    Rgba atWorld(double x, double z) {
        const auto [px, py] = mapTo({x, 0, z});
        return at(px, py);
    }

    // Pixels of a row whose green is above the sky's.
    int greenPixelsInRow(int y) const {
        int count = 0;
        for (int x = 0; x < int(kSize); ++x)
            count += at(x, y).g > 150 ? 1 : 0;
        return count;
    }

    QvEntity body{QvNull};
};

inline constexpr int kSky = 51;

} // namespace QvTest
