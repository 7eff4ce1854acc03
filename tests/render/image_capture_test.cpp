// Image captures and their encodings on a core started once without a renderer: the PNG encoder's pixels read
// back with stb_image, Base64 text against the standard's vectors, the last-frame encodings on hand-made frames,
// and the presentation mode and surface copies around the captures.
#include "foundation/base64.h"
#include "render/image_capture.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "runtime/main.h"
#include "scene/creation.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace Capture = Quorvel::Renderer3D::ImageCapture;
namespace Backend = Quorvel::Renderer3D::Backend;

QV_TEST_START_CORE();

struct Decoded {
    int width{0};
    int height{0};
    int channels{0};
    std::vector<std::uint8_t> pixels;
};

Decoded decode(const std::vector<std::uint8_t>& png) {
    Decoded out;
    unsigned char* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &out.width, &out.height, &out.channels, 0);
    if (pixels == nullptr)
        return {};
    out.pixels.assign(pixels, pixels + out.width * out.height * out.channels);
    // The buffer belongs to stb_image and is released after its bytes have been copied.
    stbi_image_free(pixels);
    return out;
}

TEST(EncodeToPng, BgraPixelsAreWrittenAsRgbaAndOthersAsTheyAre) {
    // All the bytes differ, so any wrong swap shows. The first pixel, 10 20 30 40, must come out
    // as 30 20 10 40.
    const std::vector<std::uint8_t> bytes = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};

    const Decoded bgra = decode(Capture::encodeToPng(QvImageCapture{2, 2, 4, true, bytes}, 0));
    ASSERT_EQ(bgra.channels, 4);
    EXPECT_EQ(bgra.pixels,
              (std::vector<std::uint8_t>{30, 20, 10, 40, 70, 60, 50, 80, 110, 100, 90, 120, 150, 140, 130, 160}));

    EXPECT_EQ(decode(Capture::encodeToPng(QvImageCapture{2, 2, 4, false, bytes}, 0)).pixels, bytes);

    // The flag means nothing without four channels.
    const std::vector<std::uint8_t> rgb(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(decode(Capture::encodeToPng(QvImageCapture{2, 2, 3, true, rgb}, 0)).pixels, rgb);
}

TEST(EncodeToPng, ScalingDownAveragesAndKeepsTheLayout) {
    // Two columns of constant colour scale to their mean in one column.
    QvImageCapture capture{2, 1, 4, true, {0, 0, 200, 255, 0, 0, 100, 255}};
    const Decoded scaled = decode(Capture::encodeToPng(capture, 1));
    ASSERT_EQ(scaled.width, 1);
    ASSERT_EQ(scaled.height, 1);
    ASSERT_EQ(scaled.channels, 4);
    // The tolerance leaves room for the rounding of the scaling filter.
    EXPECT_NEAR(scaled.pixels[0], 150, 2);
    EXPECT_EQ(scaled.pixels[2], 0);
    EXPECT_EQ(scaled.pixels[3], 255);
}

TEST(Base64, StandardVectors) {
    // The lengths 0 to 6 pass through both paddings: one byte over a group of three gives two
    // signs, two bytes over give one.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors)
        EXPECT_EQ(base64::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size()), encoded) << plain;
    // Bytes above 127 and a zero byte check that the input is treated as unsigned and measured by
    // its length. The six-bit groups are 63, 63, 56 and 0.
    const unsigned char high[] = {0xff, 0xfe, 0x00};
    EXPECT_EQ(base64::encode(high, 3), "//4A");
}

std::vector<std::uint8_t> decodeBase64(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        // Older bits are shifted out at the top, which does no harm, since only the lowest count
        // bits are still to be used.
        bits = (bits << 6) | static_cast<std::uint32_t>(kAlphabet.find(c));
        count += 6;
        // A byte is taken as soon as eight bits are waiting. For "Zg==" the values 25 and 32 give
        // twelve bits; the upper eight are 102, the letter f, and the remaining four are padding.
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> count) & 0xff));
        }
    }
    return bytes;
}

std::vector<std::uint8_t> frame(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    // The colour bytes rise by 11 and wrap at 256, so neighbours differ. Alpha is 128, so that
    // blending it into the colours would be noticed.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 128 : i * 11);
    return rgba;
}

TEST(LastFrame, Base64TextIsAThreeChannelPngAtTheRequestedWidth) {
    struct Case {
        int frameWidth;
        int frameHeight;
        int width;
        int expectedWidth;
        int expectedHeight;
    };
    // A width of 0 or less keeps the frame's size. Otherwise the height follows the ratio but
    // never drops below 1: 108 / 192 at width 1 is about 0.56 and must give 1. Scaling up is
    // allowed, as 8 x 4 to 16 x 8 shows.
    const std::vector<Case> cases = {
        {4, 2, 0, 4, 2},     {4, 2, -5, 4, 2},  {4, 2, 4, 4, 2}, {4, 2, 2, 2, 1},
        {192, 108, 1, 1, 1}, {8, 4, 16, 16, 8}, {3, 3, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameWidth << "x" << c.frameHeight << " to " << c.width);
        std::string text;
        // The text has to exist before it can be decoded, so a failure ends the test here.
        ASSERT_EQ(Quorvel::Renderer3D::encodeFrameBase64(frame(c.frameWidth, c.frameHeight), c.frameWidth,
                                                         c.frameHeight, c.width, text),
                  kSuccess);
        const Decoded png = decode(decodeBase64(text));
        EXPECT_EQ(png.width, c.expectedWidth);
        EXPECT_EQ(png.height, c.expectedHeight);
        EXPECT_EQ(png.channels, 3);
    }

    // At its own size the pixels are the frame's red, green and blue bytes.
    std::string text;
    const std::vector<std::uint8_t> rgba = frame(2, 1);
    ASSERT_EQ(Quorvel::Renderer3D::encodeFrameBase64(rgba, 2, 1, 0, text), kSuccess);
    EXPECT_EQ(decode(decodeBase64(text)).pixels,
              (std::vector<std::uint8_t>{rgba[0], rgba[1], rgba[2], rgba[4], rgba[5], rgba[6]}));

    std::string kept = "kept";
    // The frame holds 16 bytes, but 2 x 3 pixels need 24. The call is refused, and the output text
    // must stay as it was.
    EXPECT_EQ(Quorvel::Renderer3D::encodeFrameBase64(frame(2, 2), 2, 3, 0, kept), kFailure);
    EXPECT_EQ(kept, "kept");
}

TEST(LastFrame, BmpFilesAreTwentyFourBitWithPaddedRows) {
    const std::string path = ::testing::TempDir() + "frame_test.bmp";
    // Three pixels take 9 bytes, which is no multiple of four, so each row in the file needs 3
    // bytes of padding.
    ASSERT_EQ(Quorvel::Renderer3D::writeFrameBmp(frame(3, 2), 3, 2, path), kSuccess);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(channels, 3);
    const std::vector<std::uint8_t> rgba = frame(3, 2);
    EXPECT_EQ(pixels[0], rgba[0]);
    // Byte 5 is the blue of the second pixel, which is byte 6 in the frame, because the frame also
    // carries alpha.
    EXPECT_EQ(pixels[5], rgba[6]);
    stbi_image_free(pixels);
    std::remove(path.c_str());

    EXPECT_EQ(Quorvel::Renderer3D::writeFrameBmp(frame(3, 2), 3, 2, "/nonexistent-folder/x.bmp"), kFailure);
}

TEST(Captures, CapturingAViewportRestoresThePresentationMode) {
    const QvEntity viewport = Quorvel::Scene::create(kViewport, "captureTestViewport");
    const QvEntity window = Quorvel::Scene::create(kWindow, "captureTestWindow");
    ASSERT_NE(viewport, QvNull);
    // The value 7 is not a listed mode. It has to come back unchanged too, so the capture must
    // save and restore the value as it is.
    for (const QvPresentationMode mode :
         {QvPresentationMode::kPresentedFrame, QvPresentationMode::kSceneTexture, static_cast<QvPresentationMode>(7)}) {
        Backend::setPresentationMode(mode);
        // No renderer is running, so the capture fails. The mode must be restored on that path as
        // well, and also for the window, which is no viewport.
        EXPECT_FALSE(Capture::captureViewport(viewport, QvSceneSurfaceType::kFinalImage, 64, 48).isValid());
        EXPECT_EQ(Backend::getPresentationMode(), mode);
        EXPECT_FALSE(Capture::captureViewport(window, QvSceneSurfaceType::kFinalImage, 64, 48).isValid());
        EXPECT_EQ(Backend::getPresentationMode(), mode);
    }
    // The mode is shared by the process, so the odd value must not remain for later tests.
    Backend::setPresentationMode(QvPresentationMode::kPresentedFrame);
}

TEST(Captures, CopiesOfSurfaces) {
    ASSERT_EQ(Backend::getAPI(), kWebGPU);
    // The handle is made up. A surface already marked as a copy is passed on with its handle
    // unchanged, so no real texture is needed.
    const QvSceneSurface copy{7,           64,   32,           QvSceneSurfaceType::kFinalImage,
                              QvEntity{5}, true, {0.0f, 0.0f}, {1.0f, 1.0f}};
    const QvSceneSurface result = Backend::copySceneSurface(copy);
    EXPECT_EQ(result.handle, 7u);
    EXPECT_TRUE(result.isCopy);
    EXPECT_EQ(result.width, 64);

    QvSceneSurface original = copy;
    // An original would need real copying, which is impossible without a renderer, so the result
    // is an invalid surface.
    original.isCopy = false;
    EXPECT_FALSE(Backend::copySceneSurface(original).valid());
    EXPECT_FALSE(Backend::copySceneSurface(QvSceneSurface{}).valid());
}

} // namespace
