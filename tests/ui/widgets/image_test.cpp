// The picture widgets: the "No image" box for no bytes and for bytes that do not decode, the node sized to the
// picture (also before the GPU side can take it), one texture shared by widgets of the same bytes, the Base64 text
// and data URLs, mirroring, the button's clicks, and the texture cache holding to its bound while an image is fed a
// thousand frames and while widgets come and go.
#include "ui/widgets/image.h"

#include "widget_frames.h"

#include "foundation/registry/globals.h"
#include "foundation/base64.h"
#include "records/gui_renderer_records.h"
#include "render/image_capture.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using WidgetTest::FilledRect;
using WidgetTest::Frames;

// PNG bytes of a width x height RGBA picture; the seed tells pictures of one size apart.
std::vector<std::uint8_t> png(int width, int height, std::uint32_t seed = 0) {
    QvImageCapture capture;
    capture.width = width;
    capture.height = height;
    capture.channels = 4;
    capture.bytes.assign(static_cast<std::size_t>(width * height * 4), 0x80);
    for (int i = 0; i < 4; ++i)
        capture.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed >> (8 * i));
    return Renderer3D::ImageCapture::encodeToPng(capture, 0);
}

// The GPU side as the tests see it: every upload a texture of its own, the ones not yet released alive. The cache
// outlives a test, so it may release textures of an earlier one.
struct FakeGpu {
    std::vector<std::string> uploads;
    std::set<void*> alive;
    std::uintptr_t next{0x1000};
    std::size_t live() const { return alive.size(); }
};
FakeGpu* gGpu = nullptr;

void* fakeUpload(const unsigned char*, int width, int height, const char*) {
    gGpu->uploads.push_back(std::to_string(width) + "x" + std::to_string(height));
    void* texture = reinterpret_cast<void*>(gGpu->next += 16);
    gGpu->alive.insert(texture);
    return texture;
}

void fakeRelease(void* texture) {
    gGpu->alive.erase(texture);
}

class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        gGpu = &gpu;
        QvGuiRendererCalls calls;
        calls.uploadImageRGBA8 = &fakeUpload;
        calls.releaseImage = &fakeRelease;
        QvGlobals->ctx().insert_or_assign<QvGuiRendererCalls>(calls);
        frames.frame([] {});
    }
    void TearDown() override {
        QvGlobals->ctx().erase<QvGuiRendererCalls>();
        gGpu = nullptr;
    }

    struct Drawn {
        ImVec2 size;
        std::vector<FilledRect> rects;
        // The middle of the placeholder's text, when drawn.
        std::optional<ImVec2> textCentre;
        // The textures other than the font's that the list draws with.
        std::vector<ImTextureID> textures;
    };
    Drawn draw(UI::Image& image) {
        Drawn drawn;
        frames.frame([&] {
            ImDrawList* list = image.getDrawList();
            const int before = list->VtxBuffer.Size;
            image.draw();
            drawn.size = image.getSize();
            drawn.rects = WidgetTest::filledRects(*list, before);
            ImVec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
            for (int i = before; i < list->VtxBuffer.Size; ++i) {
                const ImDrawVert& v = list->VtxBuffer[i];
                if (v.col != 0xFFDDDDDDu)
                    continue;
                low = ImVec2{std::fmin(low.x, v.pos.x), std::fmin(low.y, v.pos.y)};
                high = ImVec2{std::fmax(high.x, v.pos.x), std::fmax(high.y, v.pos.y)};
            }
            if (high.x > low.x)
                drawn.textCentre = ImVec2{(low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f};
            for (const ImDrawCmd& command : list->CmdBuffer)
                if (command.TextureId != ImGui::GetIO().Fonts->TexID)
                    drawn.textures.push_back(command.TextureId);
        });
        return drawn;
    }

    static void expectPlaceholder(const Drawn& drawn, ImVec2 size) {
        EXPECT_EQ(drawn.size.x, size.x);
        EXPECT_EQ(drawn.size.y, size.y);
        ASSERT_FALSE(drawn.rects.empty());
        EXPECT_EQ(drawn.rects[0].color, 0xFF333333u);
        ASSERT_TRUE(drawn.textCentre.has_value()) << "\"No image\"";
        EXPECT_NEAR(drawn.textCentre->x, size.x / 2.0f, 3.0f);
        EXPECT_NEAR(drawn.textCentre->y, size.y / 2.0f, 3.0f);
    }

    FakeGpu gpu;
    Frames frames;
};

TEST_F(Picture, ShowsNoImageWithoutAPicture) {
    const std::vector<std::uint8_t> corrupt{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> first, then;
        ImVec2 size;
    } cases[] = {
        {"no bytes: 150 wide, as high", {}, {}, {150, 150}},
        {"bytes that do not decode keep the size", png(300, 150), corrupt, {300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::Image image(&frames.root, c.first);
        image.replace(c.then);
        expectPlaceholder(draw(image), c.size);
    }
}

TEST_F(Picture, TakesThePictureSizeAndSharesItsTexture) {
    {
        const std::vector<std::uint8_t> bytes = png(300, 150);
        UI::Image first(&frames.root, bytes);
        UI::Image second(&frames.root, bytes);
        ASSERT_EQ(gpu.uploads, (std::vector<std::string>{"300x150"})) << "the second decodes nothing";
        const Drawn a = draw(first), b = draw(second);
        EXPECT_EQ(a.size.x, 300.0f);
        EXPECT_EQ(a.size.y, 150.0f) << "aspect ratio 2";
        ASSERT_EQ(a.rects.size(), 1u);
        ASSERT_EQ(b.rects.size(), 1u);
        EXPECT_EQ(a.rects[0].color, 0xFFFFFFFFu);
        EXPECT_FALSE(a.textCentre.has_value());
        const std::vector<ImTextureID> one{reinterpret_cast<ImTextureID>(gpu.next)};
        EXPECT_EQ(a.textures, one);
        EXPECT_EQ(b.textures, one) << "both draw the one texture";
    }

    // Without the GPU side a picture still lays out at its size, and shows the box.
    QvGlobals->ctx().erase<QvGuiRendererCalls>();
    UI::Image offline(&frames.root, png(120, 60));
    expectPlaceholder(draw(offline), ImVec2{120, 60});
}

TEST_F(Picture, MirrorsAndTints) {
    UI::Image image(&frames.root, png(8, 8));
    image.setUvMin(0.25f, 0.0f);
    image.setUvMax(0.75f, 1.0f);
    image.setColor(0x80ffffffu);
    const struct Case {
        const char* name;
        int flipsX, flipsY;
        ImVec2 uvMin, uvMax;
    } cases[] = {
        {"as set", 0, 0, {0.25f, 0.0f}, {0.75f, 1.0f}},
        {"mirrored horizontally", 1, 0, {0.75f, 0.0f}, {0.25f, 1.0f}},
        {"mirrored both ways", 1, 1, {0.75f, 1.0f}, {0.25f, 0.0f}},
        {"each mirrored twice", 2, 2, {0.25f, 0.0f}, {0.75f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::Image fresh(&frames.root, png(8, 8));
        fresh.setUvMin(0.25f, 0.0f);
        fresh.setUvMax(0.75f, 1.0f);
        fresh.setColor(0x80ffffffu);
        for (int i = 0; i < c.flipsX; ++i)
            fresh.flipHorizontal();
        for (int i = 0; i < c.flipsY; ++i)
            fresh.flipVertical();
        const Drawn drawn = draw(fresh);
        ASSERT_EQ(drawn.rects.size(), 1u);
        EXPECT_EQ(drawn.rects[0].color, 0x80ffffffu);
        EXPECT_EQ(drawn.rects[0].uvMin.x, c.uvMin.x);
        EXPECT_EQ(drawn.rects[0].uvMin.y, c.uvMin.y);
        EXPECT_EQ(drawn.rects[0].uvMax.x, c.uvMax.x);
        EXPECT_EQ(drawn.rects[0].uvMax.y, c.uvMax.y);
    }
}

TEST_F(Picture, DecodesBase64TextAndDataUrls) {
    const std::vector<std::uint8_t> bytes = png(6, 3);
    const std::string payload = base64::encode(bytes.data(), bytes.size());
    const struct Case {
        const char* name;
        std::string text;
        bool decodes;
    } cases[] = {
        {"plain Base64", payload, true},
        {"a data URL", "data:image/png;base64," + payload, true},
        {"a data URL with a parameter first", "data:image/png;name=a;base64," + payload, true},
        {"a data URL without the marker goes whole to the decoder", "data:image/png," + payload, false},
        {"no text", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::ImageBase64 image(&frames.root, c.text);
        const Drawn drawn = draw(image);
        EXPECT_EQ(drawn.size.x, c.decodes ? 6.0f : 150.0f);
        EXPECT_EQ(drawn.textCentre.has_value(), !c.decodes);
    }
}

TEST_F(Picture, TheButtonTracksClicks) {
    UI::ImageButton button(&frames.root, png(50, 50));
    const struct Case {
        MouseInput::Button pressed;
        int asked;
    } cases[] = {{MouseInput::LeftButton, -1}, {MouseInput::MiddleButton, 7}, {MouseInput::RightButton, 1}};
    frames.move(20, 20);
    draw(button);
    for (const Case& c : cases) {
        frames.press(c.pressed);
        const Drawn drawn = draw(button);
        EXPECT_TRUE(button.isClicked(c.asked)) << c.asked;
        EXPECT_EQ(drawn.rects.size(), 1u) << "and the picture";
        frames.release(c.pressed);
        draw(button);
    }
}

TEST_F(Picture, ANodeOfNoSizeDrawsNothing) {
    UI::Image image(&frames.root, {});
    image.setWidth(0.0f);
    const Drawn drawn = draw(image);
    EXPECT_TRUE(drawn.rects.empty());
    EXPECT_FALSE(drawn.textCentre.has_value());
}

TEST_F(Picture, TheCacheKeepsToItsBound) {
    // Pictures left by earlier tests go first.
    for (std::uint32_t i = 0; i < UI::kImageCacheCapacity; ++i)
        UI::Image passing(&frames.root, png(4, 4, 20000 + i));
    gpu.alive.clear();
    gpu.uploads.clear();

    // A video: every frame different bytes. A replaced picture is not kept.
    UI::Image video(&frames.root, png(4, 4, 0));
    std::size_t most = 0;
    for (std::uint32_t frame = 1; frame < 1000; ++frame) {
        video.replace(png(4, 4, frame));
        most = std::max(most, gpu.live());
    }
    EXPECT_EQ(gpu.uploads.size(), 1000u);
    EXPECT_EQ(most, 1u) << "one texture at a time";

    // A picture another widget still shows survives the replace.
    const std::vector<std::uint8_t> shared = png(4, 4, 5000);
    UI::Image keeper(&frames.root, shared);
    video.replace(shared);
    video.replace(png(4, 4, 5001));
    EXPECT_EQ(gpu.live(), 2u) << "the shared picture and the new frame";

    // Widgets that come and go leave at most the capacity of pictures behind, the oldest released first.
    const std::size_t before = gpu.uploads.size();
    for (std::uint32_t i = 0; i < 100; ++i)
        UI::Image passing(&frames.root, png(4, 4, 10000 + i));
    EXPECT_EQ(gpu.uploads.size() - before, 100u);
    EXPECT_EQ(gpu.live(), 2u + UI::kImageCacheCapacity);
    // The most recent ones are still there: a widget of those bytes uploads nothing.
    UI::Image again(&frames.root, png(4, 4, 10099));
    EXPECT_EQ(gpu.uploads.size() - before, 100u);
}

} // namespace
