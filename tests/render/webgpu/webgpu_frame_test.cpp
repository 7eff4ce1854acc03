// Frames of a 64 x 64 viewport recorded as the frame renderer will record them (the HDR pass with the sky, the
// matte depth and the scene, then the post pass into the scene image), read back through the GPU layer and compared
// with the closed forms of the shading and tone maps, with a tolerance of one step in 255.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/frame_state.h"
#include "render/item_bounds.h"
#include "render/viewport_fn.h"
#include "render/webgpu/post_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/sky_pass.h"
#include "scene/host/option_cache.h"

#include "gpu_backend_fixture.h"
#include "ibl_bake.h"
#include "qvtest/core.h"
#include "scene_image_readback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Renders small frames through the HDR and post passes and checks single pixels against values
// worked out here on the CPU. The fixture keeps one camera and one viewport in the registry. A
// test edits the viewport, its item list or the options, calls prepareFrame and then render(),
// which leaves the read-back bytes in `pixels` for at(). Preparation has to come first, since
// render() only records the passes. The options and the backend state outlive a test, so TearDown
// resets the background option and the shadow flag.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::passes;
using WebGPU::state;

// Other numbers depend on this size: at() steps rows by 256 bytes, which is 64 pixels of 4 bytes,
// and several tests read (32, 32) as the middle.
constexpr std::uint32_t kSize = 64;

struct Rgba {
    int r, g, b, a;
};

// The tone maps in double precision, the AgX matrices read by rows.
std::array<double, 3> toneMapped(int tonemap, double exposure, std::array<double, 3> hdr) {
    std::array<double, 3> lit{};
    // Negative light and negative exposure both become zero, so an exposure of -0.5 gives the same
    // black input as an exposure of 0.
    for (int i = 0; i < 3; ++i)
        lit[i] = std::max(hdr[i], 0.0) * std::max(exposure, 0.0);
    std::array<double, 3> out{};
    // Mode 3 only clamps, so a stored byte is 255 times the shaded value: 0.2 reads back as 51 and
    // 2.0 as 255.
    if (tonemap == 3) {
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(lit[i], 0.0, 1.0);
        return out;
    }
    // Mode 1 compresses with x / (1 + x) before the gamma: 0.25 becomes 0.2 and 1.0 becomes 0.5,
    // and no finite input reaches 1.
    if (tonemap == 1) {
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(std::pow(lit[i] / (1.0 + lit[i]), 1.0 / 2.2), 0.0, 1.0);
        return out;
    }
    // Modes other than 1 and 3 end up here, so 0 and 2 share one expected result. The rows of both
    // matrices sum to about 1, which is what keeps a grey input grey.
    const double in[3][3] = {{0.842479062253094, 0.078433600000000, 0.079223745147764},
                             {0.042328242261012, 0.878468636469772, 0.079166127460543},
                             {0.042375654905705, 0.078433600000000, 0.879142973793104}};
    const double outM[3][3] = {{1.196879005120170, -0.098020881140137, -0.099029744079721},
                               {-0.052896851757456, 1.151903129904170, -0.098961176844843},
                               {-0.052971635514444, -0.098043450117124, 1.151073672641160}};
    std::array<double, 3> c{};
    for (int r = 0; r < 3; ++r) {
        double v = 0.0;
        // The floor keeps the logarithm below finite for black. The log2 of 1e-10 is about -33,
        // which the clamp then lifts to -12.47393.
        for (int k = 0; k < 3; ++k)
            v += in[r][k] * std::max(lit[k], 1e-10);
        v = std::clamp(std::log2(v), -12.47393, 4.026069);
        // Maps the clamped log range onto 0 to 1 for the polynomial. A grey of 0.5 has a log2 of
        // about -1, so x is 11.47393 / 16.5, or about 0.695.
        const double x = (v + 12.47393) / (4.026069 + 12.47393);
        c[std::size_t(r)] = 15.5 * std::pow(x, 6) - 40.14 * std::pow(x, 5) + 31.96 * std::pow(x, 4) -
                            6.868 * std::pow(x, 3) + 0.4298 * x * x + 0.1191 * x - 0.00232;
    }
    // Taken before the loop below overwrites c, because the three channels must be spread around
    // the same luma.
    const double luma = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    // Raises the channel to 1.1 and then moves it 10 percent further from the luma. For black, c
    // is -0.00232 in the three channels, the power gives 0, and the result is 0.000232, which
    // still ends as byte 0.
    for (double& v : c)
        v = luma + 1.1 * (std::pow(std::max(v, 0.0), 1.1) - luma);
    for (int r = 0; r < 3; ++r) {
        double v = 0.0;
        for (int k = 0; k < 3; ++k)
            v += outM[r][k] * c[std::size_t(k)];
        // The negative matrix terms can push a saturated colour below zero, where a fractional
        // power would give NaN, so the value is floored first.
        out[std::size_t(r)] = std::clamp(std::pow(std::max(v, 0.0), 2.2), 0.0, 1.0);
    }
    return out;
}

// Holds the scene the tests start from: a 64 x 64 viewport with no items, a constant grey
// background, Phong lighting and the Linear map. Tests change only the settings they are about.
class WebGpuFrameTest : public QvTest::GpuBackendTest {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself. Returning here keeps
        // `viewport` null, which TearDown takes as nothing to undo.
        if (IsSkipped())
            return;
        ASSERT_EQ(Backend::init(nullptr), kSuccess);
        options().drawBackground = true;
        camera = makeCamera(Math::Matrix4d::translation({0, 0, 10}));
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvRenderItemLists>(viewport);
        auto& v = QvGlobals->emplace<QvViewportComponent>(viewport);
        v.camera = camera;
        v.size = {int(kSize), int(kSize)};
        v.drawShaded = true;
        v.lightingModel = 0;
        v.environment = 0;
        // The Linear map leaves shaded values readable as plain fractions of 255, so the expected
        // numbers need no inverse tone curve.
        v.tonemap = 3;
        v.lightColor = {1, 1, 1, 1};
        v.lightAmbientStrength = 0.25;
        v.lightDiffuseStrength = 1.0;
        v.lightSpecularStrength = 0.5;
        // The light travels along -z, the way the camera at z = 10 looks, so a surface facing the
        // camera also faces the light.
        v.lightDirection = {0, 0, -1};
        // Three equal colours make the gradient constant: its weights are divided by their sum, so
        // the view direction drops out.
        v.backgroundSky = v.backgroundHorizon = v.backgroundGround = {0.2f, 0.2f, 0.2f, 1};
        QvGlobals->emplace<QvViewportRenderComponent>(viewport);
        QvViewportFn{viewport}.computeProjectionMatrix();
    }

    void TearDown() override {
        // The viewport is still null when SetUp skipped or when the backend failed to start, and
        // then there are no entities to destroy.
        if (viewport != QvNull) {
            options().drawBackground = QvOptionCache{}.drawBackground;
            QvGlobals->destroy(viewport);
            QvGlobals->destroy(camera);
            state().shadowDataEmpty = true;
        }
        QvTest::GpuBackendTest::TearDown();
    }

    static QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }
    QvViewportComponent& view() { return QvGlobals->get<QvViewportComponent>(viewport); }
    // Returns a reference into the viewport's registry component, so pushing to it changes what
    // the next prepareFrame sees. Items stay until the test clears them or the viewport is
    // destroyed.
    std::vector<RenderItem>& shadedItems() {
        return QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside];
    }

    // The window pixel of a world point, as the viewport maps it.
    std::array<int, 2> mapTo(const Math::Vector3d& p) {
        const auto& render = QvGlobals->get<QvViewportRenderComponent>(viewport);
        const Math::Vector4d clip =
            render.projection * QvGlobals->get<QvCameraComponent>(camera).viewMatrix * Math::Vector4d{p, 1.0};
        // Divides by w and flips y, because clip space points up and image rows run down. The
        // centre of the view gives (0 + 1) * 0.5 * 64 = 32 on both axes. The point must lie in
        // front of the camera.
        return {int((clip[0] / clip[3] + 1.0) * 0.5 * kSize), int((1.0 - clip[1] / clip[3]) * 0.5 * kSize)};
    }

    // Fills only what the simple draws need. Bounds, matte and shadow settings keep their
    // defaults, so a test that relies on them sets them on the returned item.
    static RenderItem item(RenderItem::PrimitiveType type, const Math::Matrix4d& transform, QvColor colour) {
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(type);
        made.isLine = 0;
        made.primitiveType = type;
        made.transform = transform;
        made.color = colour;
        return made;
    }

    // Records and submits one frame with the HDR pass cleared to `clear`, and reads the scene image back.
    void render(QvGpuColor clear = {0, 0, 0, 0}) {
        QvTest::renderSceneImage(
            kSize, clear,
            [](QvGpuRenderPass pass) {
                // The order matters: the sky goes down first, the matte depth precedes the scene,
                // and the scene draws over both.
                passes().sky->draw(pass);
                passes().scene->drawMatteDepth(pass);
                passes().scene->draw(pass);
            },
            pixels);
    }

    Rgba at(int x, int y) const {
        // Rows are 256 bytes apart, so pixel (20, 40) starts at byte 40 * 256 + 20 * 4 = 10320.
        // The bytes belong to the latest render(), and an offset past the end throws.
        const std::uint8_t* p = &pixels.at(std::size_t(y) * 256 + std::size_t(x) * 4);
        return {p[0], p[1], p[2], p[3]};
    }

    QvEntity camera{QvNull};
    QvEntity viewport{QvNull};
    std::vector<std::uint8_t> pixels;
};

TEST_F(WebGpuFrameTest, ALitRedBoxCoversThePixelOfItsCentreOverTheConstantBackground) {
    // Off the middle on both axes, so an image flipped in x or y would put the box on another
    // pixel and fail.
    const Math::Vector3d centre{1.5, 1.0, 0.0};
    shadedItems().push_back(item(RenderItem::kBoxShaded, Math::Matrix4d::translation(centre), {1, 0, 0, 1}));
    RenderItem noMesh = item(RenderItem::kBoxShaded, {}, {0, 1, 0, 1});
    // An index with no mesh behind it must be skipped without disturbing its neighbour: the box's
    // pixel still has to come out red, with no green.
    noMesh.meshIndex = 999;
    shadedItems().push_back(noMesh);
    Backend::prepareFrame(viewport);
    render();

    const auto [x, y] = mapTo(centre);
    ASSERT_GT(x, 32) << "right of the middle";
    ASSERT_LT(y, 32) << "above the middle";
    // Phong facing the light and the camera: 0.25 ambient + (1 diffuse + 0.5 specular), clamped by the Linear map.
    const Rgba box = at(x, y);
    EXPECT_GE(box.r, 254);
    EXPECT_LE(box.g, 1);
    EXPECT_LE(box.b, 1);
    EXPECT_EQ(box.a, 255);
    // The pixel mirrored through the middle of the image, where the box would land if both axes
    // were flipped.
    const Rgba mirrored = at(int(kSize) - 1 - x, int(kSize) - 1 - y);
    for (int channel : {mirrored.r, mirrored.g, mirrored.b})
        EXPECT_NEAR(channel, 51, 1) << "the background grey of 0.2 where the box is not";
    EXPECT_EQ(mirrored.a, 255) << "the sky is opaque";
}

TEST_F(WebGpuFrameTest, TheSkyIsTheGradientOfSkyHorizonAndGroundAlongTheViewRay) {
    view().backgroundSky = {1, 0, 0, 1};
    view().backgroundHorizon = {0, 1, 0, 1};
    view().backgroundGround = {0, 0, 1, 1};
    Backend::prepareFrame(viewport);
    render();
    const Backend::ViewportData& data = Backend::getViewportData();
    for (const int y : {0, 16, 31, 48, 63}) {
        // The ray through the pixel centre, as the sky pass unprojects it, and the gradient's closed form.
        const double ndcY = 1.0 - (y + 0.5) / kSize * 2.0;
        const double ndcX = (32 + 0.5) / kSize * 2.0 - 1.0;
        const Math::Vector4d h = Math::Matrix4d{data.inverseProjection} * Math::Vector4d{ndcX, ndcY, 1.0, 1.0};
        // Only the rotation part of the inverse view is applied, because a ray direction must not
        // pick up the camera's position.
        const Math::Vector3d d = (Math::Matrix4d{data.inverseView}.rotationScaling() * (h.xyz() / h[3])).normalized();
        const auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
        const double top = smooth(std::clamp(d[1], 0.0, 1.0));
        const double bottom = smooth(std::clamp(-d[1], 0.0, 1.0));
        const double side = 1.0 - std::abs(d[1]);
        // Normalises the three weights. With d.y = 0.5, top is 0.5, side is 0.5 and bottom is 0,
        // so red and green share the pixel equally. The sum cannot reach zero: side vanishes only
        // at d.y = 1 or -1, where top or bottom is 1.
        const double sum = top + bottom + side;
        const Rgba got = at(32, y);
        SCOPED_TRACE(::testing::Message() << "row " << y);
        EXPECT_NEAR(got.r, 255.0 * top / sum, 1.0);
        EXPECT_NEAR(got.g, 255.0 * side / sum, 1.0);
        EXPECT_NEAR(got.b, 255.0 * bottom / sum, 1.0);
    }
}

TEST_F(WebGpuFrameTest, LightingModelsOtherThanPbrAndMatcapShadeAsPhong) {
    shadedItems().push_back(item(RenderItem::kSphereShaded, Math::Matrix4d::scaling({2, 2, 2}), {0.2f, 0.4f, 0.6f, 1}));
    std::vector<Rgba> seen;
    for (const std::int16_t model : {0, 7}) {
        view().lightingModel = model;
        // Prepared again in each round so that the changed lighting model reaches the frame.
        Backend::prepareFrame(viewport);
        render();
        seen.push_back(at(36, 28));
    }
    EXPECT_EQ(seen[0].r, seen[1].r);
    EXPECT_EQ(seen[0].g, seen[1].g);
    EXPECT_EQ(seen[0].b, seen[1].b);
    // Equal pixels alone would also pass if the sphere were missing twice. The grey background has
    // equal channels, so blue above red proves that the sphere was hit.
    EXPECT_GT(seen[0].b, seen[0].r) << "the sphere's own colour, lit";
}

TEST_F(WebGpuFrameTest, PbrUnderTheLinearMapEncodesItsOwnResult) {
    // Facing the light and the camera (N = V = L = H): D = 1 / (pi a^2), G = 1, F = F0; the gradient's grey lights
    // the ambient term, its specular part scaled by the BRDF table's texel at NdotV 1 and roughness 0.9.
    view().lightingModel = 1;
    view().pbrRoughness = 0.9;
    view().pbrMetallic = 0.1;
    shadedItems().push_back(item(RenderItem::kSphereShaded, Math::Matrix4d::scaling({3, 3, 3}), {0.5f, 0.5f, 0.5f, 1}));
    Backend::prepareFrame(viewport);
    render();
    const double r = 0.9, metallic = 0.1, base = std::pow(0.5, 2.2);
    // Blends a base reflectance of 0.04 with the surface colour by metallic: 0.036 + 0.0218 is
    // about 0.058.
    const double f0 = 0.04 * (1.0 - metallic) + base * metallic;
    const double a = r * r;
    const double specular = 1.0 / (M_PI * a * a) * f0 / (4.0 + 0.0001);
    const double direct = ((1.0 - f0) * (1.0 - metallic) * base / M_PI + specular) * 5.0;
    float scale = 0, bias = 0;
    // The texel centres are 511.5 / 512, close to an NdotV of 1, and 460.5 / 512, close to a
    // roughness of 0.9.
    IblBake::brdfTexel(511, 460, 512, scale, bias);
    const double ambient = (1.0 - f0) * (1.0 - metallic) * 0.2 * base + 0.2 * (f0 * scale + bias);
    const double lit = direct + ambient;
    // The shading has already compressed and gamma-encoded its result, and the Linear map leaves a
    // value between 0 and 1 alone. A second encoding in the post pass would brighten the pixel and
    // fail.
    const double expected = std::pow(lit / (lit + 1.0), 1.0 / 2.2);
    const Rgba got = at(32, 32);
    for (int channel : {got.r, got.g, got.b})
        EXPECT_NEAR(channel, 255.0 * expected, 2.0);
}

TEST_F(WebGpuFrameTest, ToneMapsFollowTheirFormulasAndAlphaPassesUnchanged) {
    // With no sky and no items, the clear colour alone reaches the post pass, which makes it the
    // exact tone map input.
    options().drawBackground = false;
    Backend::prepareFrame(viewport);
    struct Case {
        int tonemap;
        double exposure;
        std::array<double, 4> hdr;
    };
    // Values a half float holds exactly, so that the HDR target stores what the formula is given.
    const Case cases[] = {{3, 1.0, {0.25, 0.5, 2.0, 1.0}},  {1, 1.0, {0.25, 1.0, 4.0, 0.5}},
                          {0, 1.0, {0.125, 0.5, 2.0, 1.0}}, {2, 1.0, {0.125, 0.5, 2.0, 1.0}},
                          {0, 1.0, {0.5, 0.5, 0.5, 0.25}},  {0, 2.0, {1.0, 0.0, 0.0625, 1.0}},
                          {1, -1.0, {4.0, 2.0, 1.0, 0.75}}, {0, -0.5, {4.0, 2.0, 1.0, 1.0}}};
    for (const Case& c : cases) {
        Backend::FrameContext& frame = Backend::frameState().frameContext;
        // Overwrites the prepared context directly. prepareFrame is therefore called once, before
        // the loop, and not again between this and render().
        frame.tonemap = c.tonemap;
        frame.exposure = float(c.exposure);
        render({c.hdr[0], c.hdr[1], c.hdr[2], c.hdr[3]});
        const auto expected = toneMapped(c.tonemap, c.exposure, {c.hdr[0], c.hdr[1], c.hdr[2]});
        const Rgba got = at(20, 40);
        SCOPED_TRACE(::testing::Message() << "tone map " << c.tonemap << ", exposure " << c.exposure);
        EXPECT_NEAR(got.r, expected[0] * 255.0, 1.0);
        EXPECT_NEAR(got.g, expected[1] * 255.0, 1.0);
        EXPECT_NEAR(got.b, expected[2] * 255.0, 1.0);
        // Alpha takes neither exposure nor tone curve. The half-step tolerance admits just the
        // rounding: 0.25 * 255 = 63.75 is stored as 64.
        EXPECT_NEAR(got.a, c.hdr[3] * 255.0, 0.5);
        if (c.exposure < 0.0) {
            EXPECT_EQ(got.r + got.g + got.b, 0) << "black before the tone map";
        }
        if (c.hdr[0] == c.hdr[1] && c.hdr[1] == c.hdr[2]) {
            EXPECT_NEAR(got.r, got.g, 1) << "a grey stays grey";
            EXPECT_NEAR(got.g, got.b, 1) << "a grey stays grey";
        }
    }
}

TEST_F(WebGpuFrameTest, AShadowMatteCarriesItsDarknessAsAlphaInAHost) {
    view().drawShadows = true;
    // A box behind the camera, out of its view, keeps all of the light from the matte's middle.
    RenderItem caster =
        item(RenderItem::kBoxShaded, Math::Matrix4d::translation({0, 0, 20}) * Math::Matrix4d::scaling({5, 5, 5}),
             {1, 1, 1, 1});
    // item() leaves the bounds unset, so the caster gets its own from the mesh and the transform
    // it will be drawn with.
    Render::worldBounds(*Backend::getMeshByIndex(caster.meshIndex), caster.transform, caster.bounds);
    // A quarter turn about x takes +y to +z, towards the camera. The scaling is on the right, so
    // it applies first, in the square's own axes.
    const Math::Matrix4d facingCamera =
        Math::Matrix4d::rotationX(Math::Rad<double>{M_PI / 2}) * Math::Matrix4d::scaling({20, 20, 20});
    // The middle of the matte is fully shadowed, so the expected alpha is the luma of the matte's
    // colour: white gives 255, 0.5 about 128 and black 0. The occluding and flat variants must not
    // change that.
    const struct {
        QvColor colour;
        bool occlude;
        bool flat;
        double darkness;
    } cases[] = {{{1, 1, 1, 1}, false, false, 1.0},
                 {{0.5, 0.5, 0.5, 1}, false, false, 0.5},
                 {{0, 0, 0, 1}, false, false, 0.0},
                 {{1, 1, 1, 1}, true, false, 1.0},
                 {{1, 1, 1, 1}, true, true, 1.0}};
    for (const auto& c : cases) {
        // The list persists between rounds, so without this the previous matte would stay in front
        // of the same pixel.
        shadedItems().clear();
        shadedItems().push_back(caster);
        RenderItem matte = item(RenderItem::kSquareShaded, facingCamera, c.colour);
        matte.matte = true;
        // The matte only receives. The shadow in its middle has to come from the box alone.
        matte.castShadow = false;
        matte.occlude = c.occlude;
        matte.flat = c.flat;
        shadedItems().push_back(matte);
        Backend::prepareFrame(viewport);
        // Set after preparation and before recording, so the frame uses this mode whatever
        // prepareFrame left in place.
        Backend::setShadowMode(kRaytracedSoft);
        render();
        SCOPED_TRACE(::testing::Message()
                     << "luma " << c.colour.g << (c.occlude ? ", occluding" : ", open") << (c.flat ? ", flat" : ""));
        const Rgba got = at(32, 32);
        EXPECT_EQ(got.r + got.g + got.b, 0) << "the matte's colour is black";
        EXPECT_NEAR(got.a, c.darkness * 255.0, 1.0);
    }
}

} // namespace
