// The image-based lighting and the matcaps as the scene sees them: a mirror sphere shows the environment's sun where
// its reflection meets it, matcap index k shades with the embedded "k.png", a second build changes nothing, and an
// environment or matcap set that is missing, undecodable or of mixed sizes gives its warning and images that still
// bind, never an exception.
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "render/item_bounds.h"
#include "render/mesh_slots.h"
#include "render/util3d.h"
#include "render/webgpu/ibl_pass.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/sky_pass.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "top_view_fixture.h"

#include <quorvel/geometry.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <optional>
#include <string>

// Asset groups that replace the embedded "data_assets" in the failure tests. By the warnings those
// tests expect, ibl_odd_matcaps has no environment but three usable matcaps, ibl_broken has an
// environment that does not decode, and ibl_other_hdr has one that decodes but does not match the
// baked lighting. The fixtures call registerGroup_ for a group before they build a
// Resources::Group from its name.
QV_DECLARE_RESOURCE_GROUP(ibl_broken)
QV_DECLARE_RESOURCE_GROUP(ibl_odd_matcaps)
QV_DECLARE_RESOURCE_GROUP(ibl_other_hdr)

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using Math::Vector3d;

constexpr double kRadius = 3.0;

// An embedded image decoded here, as a reference the renderer's own code plays no part in.
template <class T> struct Decoded {
    // Texels are stored row by row with the channels interleaved, three per texel for the
    // environment and four for a matcap. An empty texels vector marks an image that did not
    // decode.
    int width = 0, height = 0;
    std::vector<T> texels;
};

// Asks stb for three channels whatever the file holds, so texel i starts at index i * 3 and its
// red and green follow each other.
Decoded<float> decodeEnvironment() {
    const std::string bytes = Resources::getString(QvGlobals->ctx().get<QvResource>(), "newport_loft.hdr");
    Decoded<float> image;
    int channels = 0;
    float* pixels = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                           &image.width, &image.height, &channels, 3);
    // A null result means the decode failed and texels stays empty. The cast to size_t comes first
    // so that the whole product is computed in that type: 1600 x 800 x 3 gives 3,840,000 floats.
    if (pixels != nullptr)
        image.texels.assign(pixels, pixels + std::size_t(image.width) * image.height * 3);
    // The block belongs to stb's allocator, so it is released here after the copy. The call is
    // made on the failure path as well, where freeing null does nothing.
    stbi_image_free(pixels);
    return image;
}

// Resource names count from 1, so k is the matcap index the user picks and not a layer number.
// Four channels are forced because bilinear() steps four bytes per texel.
Decoded<std::uint8_t> decodeMatcap(int k) {
    const std::string bytes = Resources::getString(QvGlobals->ctx().get<QvResource>(), std::to_string(k) + ".png");
    Decoded<std::uint8_t> image;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                            &image.width, &image.height, &channels, 4);
    if (pixels != nullptr)
        image.texels.assign(pixels, pixels + std::size_t(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

// The bilinear value of an RGBA8 image at texture coordinates (u, v), in bytes.
std::array<double, 3> bilinear(const Decoded<std::uint8_t>& image, double u, double v) {
    // Texel centres lie at half-integers, hence the shift by 0.5. In a 256 wide image u = 0.5
    // gives 127.5, so texels 127 and 128 are mixed half and half.
    const double fx = u * image.width - 0.5, fy = v * image.height - 0.5;
    // floor and not a plain cast, which rounds towards zero: near u = 0, fx is -0.5 and has to
    // give x0 = -1 with tx = 0.5, where a cast would give x0 = 0 and a negative weight.
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    // Neighbours outside the image repeat the border texel, as a clamp-to-edge sampler does. The
    // image must not be empty, since the upper bound of the clamp would then be -1.
    const auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
        return double(image.texels[(std::size_t(y) * image.width + x) * 4 + c]);
    };
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c) {
        const double top = at(x0, y0, c) + (at(x0 + 1, y0, c) - at(x0, y0, c)) * tx;
        const double bottom = at(x0, y0 + 1, c) + (at(x0 + 1, y0 + 1, c) - at(x0, y0 + 1, c)) * tx;
        out[c] = top + (bottom - top) * ty;
    }
    return out;
}

// A finely tessellated sphere of radius 3 at the origin, seen from 10 units along +z by a camera looking down -z.
class IblPassTest : public QvTest::TopViewTest {
protected:
    // A skip in the base SetUp returns from that function alone, so IsSkipped() has to be asked
    // here before the camera and viewport are touched.
    void SetUp() override {
        QvTest::TopViewTest::SetUp();
        if (IsSkipped())
            return;
        auto& c = QvGlobals->get<QvCameraComponent>(camera);
        c.transform = Math::Matrix4d::translation({0, 0, 10});
        // The view matrix is the inverse of the camera's transform, so the two are set together.
        // The translation of 10 along z is repeated as the ray origin in hit() and must agree with
        // it.
        c.viewMatrix = c.transform.inverted();
        // The slot starts at -1 and is read back as the item's mesh index below, so this call
        // comes first. The mesh has to be a unit sphere, because the item's scale alone gives it
        // the radius that hit() calculates with.
        Backend::updateMesh(sphereSlot, Util3D::meshToVB(Geometry::Sphere3DSolid(96, 96)), false);
        RenderItem made;
        made.meshIndex = sphereSlot;
        made.isLine = 0;
        made.transform = Math::Matrix4d::scaling({kRadius, kRadius, kRadius});
        made.color = {1, 1, 1, 1};
        Render::worldBounds(*Backend::getMeshByIndex(made.meshIndex), made.transform, made.bounds);
        QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].push_back(made);
        // The sun test searches the whole image for its brightest pixel, so a background brighter
        // than the sphere would win that search.
        QvGlobals->ctx().get<QvOptionCache>().drawBackground = false;
        // The matcaps' own colours, not re-tinted to the white sphere's.
        QvGlobals->ctx().get<QvOptionCache>().blendMapCapWithMarkerColor = false;
    }

    void TearDown() override {
        // The option cache lives in the global context and outlasts the test, so the two options
        // go back to the values of a freshly constructed cache. A null viewport means that SetUp
        // stopped before it changed them.
        if (viewport != QvNull) {
            QvGlobals->ctx().get<QvOptionCache>().matcapIndex = QvOptionCache{}.matcapIndex;
            QvGlobals->ctx().get<QvOptionCache>().blendMapCapWithMarkerColor =
                QvOptionCache{}.blendMapCapWithMarkerColor;
        }
        QvTest::TopViewTest::TearDown();
    }

    // Must run before rgb(), which reads the pixels filled here, and before hit(), which takes the
    // matrices of the current viewport data. The scene pass is drawn by itself over a clear of
    // transparent black.
    void render() {
        Backend::prepareFrame(viewport);
        QvTest::renderSceneImage(
            kSize, {0, 0, 0, 0}, [](QvGpuRenderPass pass) { WebGPU::passes().scene->draw(pass); }, pixels);
    }

    std::array<int, 3> rgb(int x, int y) const {
        // Rows are readbackPitch(kSize) bytes apart and not kSize * 4, because WebGPU pads the
        // rows of a texture-to-buffer copy to a multiple of 256 bytes.
        const std::size_t at = std::size_t(y) * QvTest::readbackPitch(kSize) + std::size_t(x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    // Where the ray through the centre of pixel (x, y) meets the sphere, and the ray's direction.
    std::optional<Vector3d> hit(int x, int y, Vector3d& direction) const {
        const Backend::ViewportData& data = Backend::getViewportData();
        // The half moves the sample to the pixel's centre, and y is flipped because rows count
        // downwards while NDC y points up. For a 64 pixel image, x = 32 gives 32.5 / 64 * 2 - 1 =
        // 0.015625.
        const double ndcX = (x + 0.5) / kSize * 2.0 - 1.0, ndcY = 1.0 - (y + 0.5) / kSize * 2.0;
        const Math::Vector4d h = Math::Matrix4d{data.inverseProjection} * Math::Vector4d{ndcX, ndcY, 1.0, 1.0};
        // Dividing by h[3] undoes the perspective. A direction must not pick up the camera's
        // position, so the translation of the inverse view is left out.
        direction = (Math::Matrix4d{data.inverseView}.rotationScaling() * (h.xyz() / h[3])).normalized();
        const Vector3d origin{0, 0, 10};
        // Solves |origin + t * direction| = kRadius for a unit direction, with b as half the
        // linear term. For a ray through the sphere's middle b = -10 and disc = 100 - (100 - 9) =
        // 9, so t = 10 - 3 = 7 and the hit is at z = 3.
        const double b = Math::dot(origin, direction);
        const double disc = b * b - (Math::dot(origin, origin) - kRadius * kRadius);
        if (disc < 0.0)
            return std::nullopt;
        // The smaller root is the near side of the sphere, which is the one the camera sees.
        return origin + direction * (-b - std::sqrt(disc));
    }

    std::int32_t sphereSlot = -1;
};

TEST_F(IblPassTest, AMirrorSphereShowsTheSunWhereItsReflectionMeetsIt) {
    // The sun is the environment's brightest texel; column and row give its direction as the capture reads them.
    const Decoded<float> environment = decodeEnvironment();
    // The index arithmetic below has 1600 columns and 800 rows written into it, so an environment
    // of another width stops here instead of giving a wrong sun direction.
    ASSERT_EQ(environment.width, 1600);
    std::size_t brightest = 0;
    // Brightness is red plus green, without blue. The strict comparison keeps the first of several
    // equal texels.
    for (std::size_t i = 0; i < environment.texels.size() / 3; ++i)
        if (environment.texels[i * 3] + environment.texels[i * 3 + 1] >
            environment.texels[brightest * 3] + environment.texels[brightest * 3 + 1])
            brightest = i;
    // Columns span the full turn from -pi to pi: column 800 gives (800.5 / 1600 - 0.5) * 2 pi,
    // about 0.002. Rows run from straight up to straight down, so row 0 is just under pi / 2.
    const double azimuth = ((double(brightest % 1600) + 0.5) / 1600.0 - 0.5) * 2.0 * M_PI;
    const double elevation = (0.5 - (double(brightest / 1600) + 0.5) / 800.0) * M_PI;
    const Vector3d sun{std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                       std::cos(elevation) * std::sin(azimuth)};
    ASSERT_GT(environment.texels[brightest * 3], 10.0f) << "a sun far above 1.0";

    // A fully metallic surface without roughness has no diffuse part and reflects like a mirror.
    // The light is black, which leaves the environment as the source of what is seen.
    view().lightingModel = 1;
    view().pbrRoughness = 0.0;
    view().pbrMetallic = 1.0;
    view().environment = 2;
    view().lightColor = {0, 0, 0, 1};
    // Reinhard at a low exposure keeps the sun's disc from saturating.
    view().tonemap = 1;
    view().exposure = 0.02;
    render();

    std::array<int, 2> expected{-1, -1}, found{-1, -1};
    // Starting values that the first candidate beats: an angle is at most pi, and even a black
    // pixel sums to 0, above -1. An expected position still at -1 after the loops means that no
    // ray met the sphere.
    double closest = 10.0;
    int best = -1;
    for (int y = 0; y < int(kSize); ++y) {
        for (int x = 0; x < int(kSize); ++x) {
            Vector3d d;
            if (const auto p = hit(x, y, d)) {
                const Vector3d n = p->normalized();
                // Mirrors the ray about the normal. At the sphere's middle d = (0, 0, -1) and n =
                // (0, 0, 1), so r = (0, 0, 1), straight back past the camera.
                const Vector3d r = d - n * (2.0 * Math::dot(d, n));
                // Rounding can push the dot product slightly above 1, where acos gives NaN. A NaN
                // compares false with closest, so the best pixel could be dropped silently without
                // the clamp.
                const double angle = std::acos(std::clamp(Math::dot(r, sun), -1.0, 1.0));
                if (angle < closest) {
                    closest = angle;
                    expected = {x, y};
                }
            }
            const auto c = rgb(x, y);
            if (c[0] + c[1] + c[2] > best) {
                best = c[0] + c[1] + c[2];
                found = {x, y};
            }
        }
    }
    ASSERT_GE(expected[0], 0) << "the sun's reflection falls on the sphere";
    // A diagonal neighbour is 1.41 pixels away and passes; a pixel two columns or rows away does
    // not.
    EXPECT_LE(std::hypot(found[0] - expected[0], found[1] - expected[1]), 1.5)
        << "brightest at (" << found[0] << ", " << found[1] << "), the sun's reflection at (" << expected[0] << ", "
        << expected[1] << ")";
    const auto centre = rgb(int(kSize) / 2, int(kSize) / 2);
    EXPECT_GT(best, 3 * (centre[0] + centre[1] + centre[2])) << "the sun outshines the sky it reflects elsewhere";
}

// For each index the rendered probes are compared with all 32 decoded matcaps, not just the one
// expected. A shift in the layer order therefore shows up as a different nearest matcap.
TEST_F(IblPassTest, MatcapIndexKShadesWithMatcapK) {
    ASSERT_EQ(WebGPU::state().matcapLayers, 32u);
    std::vector<Decoded<std::uint8_t>> matcaps;
    for (int k = 1; k <= 32; ++k)
        matcaps.push_back(decodeMatcap(k));
    view().lightingModel = 2;
    // Light from the camera: the shadow factor of a point is its normal's z.
    view().lightDirection = {0.0f, 0.0f, -1.0f};
    // Points away from the middle tell apart matcaps that agree there, and reveal a mirrored u or
    // v. Each probe has to lie on the sphere, which the loop asserts.
    const std::array<std::array<int, 2>, 7> probes{
        {{32, 32}, {22, 32}, {42, 32}, {32, 22}, {32, 42}, {24, 24}, {41, 40}}};
    for (int k = 1; k <= 32; ++k) {
        SCOPED_TRACE(::testing::Message() << "matcap " << k);
        QvGlobals->ctx().get<QvOptionCache>().matcapIndex = k;
        render();
        std::array<double, 32> error{};
        for (const auto& probe : probes) {
            Vector3d d;
            const auto p = hit(probe[0], probe[1], d);
            ASSERT_TRUE(p.has_value());
            // The camera does not rotate, so view and world normals agree.
            const Vector3d n = p->normalized();
            // Maps the normal's x and y from -1..1 to 0..1, with v flipped because row 0 is the
            // top: a normal pointing up gives v = 0.
            const double u = n[0] * 0.5 + 0.5, v = 1.0 - (n[1] * 0.5 + 0.5);
            // Shading runs from 1 where the normal faces the light down to 0.75 at the silhouette;
            // a normal with z = 0.6 gives 0.9.
            const double factor = 0.75 + 0.25 * std::max(n[2], 0.0);
            const auto got = rgb(probe[0], probe[1]);
            for (int j = 0; j < 32; ++j) {
                const auto texel = bilinear(matcaps[std::size_t(j)], u, v);
                for (int c = 0; c < 3; ++c)
                    error[std::size_t(j)] += std::abs(texel[std::size_t(c)] * factor - got[std::size_t(c)]);
            }
        }
        const auto nearest = std::min_element(error.begin(), error.end()) - error.begin();
        EXPECT_EQ(nearest + 1, k) << "the shading is closest to matcap " << nearest + 1;
        // Seven probes with three channels make 21 differences, so the sum for the right matcap
        // has to stay below 63.
        EXPECT_LT(error[std::size_t(k - 1)] / (3.0 * probes.size()), 3.0) << "mean error in bytes";
    }
}

TEST_F(IblPassTest, ASecondBuildAfterSuccessChangesNothing) {
    const WebGPU::State& g = WebGPU::state();
    ASSERT_TRUE(g.iblBuilt);
    // 512 halves down to 1 in ten levels, so the environment has a full mip chain. The prefilter's
    // five levels end at 16: 256, 128, 64, 32, 16.
    const struct {
        const char* what;
        std::uint32_t size, mips;
        std::uint32_t expectedSize, expectedMips;
    } images[] = {{"environment", g.environment.size, g.environment.mipLevels, 512, 10},
                  {"irradiance", g.irradiance.size, g.irradiance.mipLevels, 32, 1},
                  {"prefilter", g.prefilter.size, g.prefilter.mipLevels, 256, 5},
                  {"brdf", g.brdfLut.width, 1, 512, 1}};
    for (const auto& image : images) {
        EXPECT_EQ(image.size, image.expectedSize) << image.what;
        EXPECT_EQ(image.mips, image.expectedMips) << image.what;
    }
    // Handles are taken before the second build, so equality afterwards shows that the textures
    // were kept and not made anew.
    const QvGpuTexture environment = g.environment.texture, atlas = g.matcapAtlas.texture;
    QvTest::LogCapture log;
    EXPECT_TRUE(WebGPU::passes().ibl->buildIbl());
    EXPECT_TRUE(WebGPU::passes().ibl->buildMatcapAtlas());
    EXPECT_EQ(g.environment.texture, environment);
    EXPECT_EQ(g.matcapAtlas.texture, atlas);
    EXPECT_EQ(log.warnings.str(), "");
}

// The GPU backend started over an asset group of the test's own in place of the embedded one (the shaders stay).
class IblAssetsTest : public QvTest::GpuBackendTest {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        if (IsSkipped())
            return;
        Resources::registerGroup_ibl_broken();
        Resources::registerGroup_ibl_odd_matcaps();
        Resources::registerGroup_ibl_other_hdr();
        saved = QvGlobals->ctx().get<QvResource>();
    }

    void TearDown() override {
        // The backend goes down before the index is restored. This also covers a test that stopped
        // at an assertion with the backend up and the index still swapped.
        Backend::destroy();
        if (saved.has_value())
            QvGlobals->ctx().get<QvResource>() = *saved;
        QvTest::GpuBackendTest::TearDown();
    }

    // Replaces the group in place, so the other groups stay reachable. The caller has to put the
    // saved index back before the next call, which looks for "data_assets" again.
    void useAssets(const char* group) {
        QvResource& index = QvGlobals->ctx().get<QvResource>();
        for (Resources::Group& covered : index.resources)
            if (covered.name() == "data_assets")
                covered = Resources::Group(group);
    }

    std::optional<QvResource> saved;
};

TEST_F(IblAssetsTest, MissingOrBrokenAssetsWarnAndLeaveImagesThatBind) {
    // iblWarning is the start of the log and not the whole of it: the ibl_broken entry ends where
    // the decoder's reason follows. A matcap warning is expected exactly where no layer is.
    const struct {
        const char* group;
        const char* iblWarning;
        std::uint32_t matcapLayers;
        bool matcapWarning;
    } cases[] = {
        {"ibl_odd_matcaps", "WebGPU IBL: HDR resource 'newport_loft.hdr' not found.\n", 3, false},
        {"ibl_broken", "WebGPU IBL: failed to decode HDR 'newport_loft.hdr': ", 0, true},
        // A good image, but not the one the build baked (and no baked lighting beside it).
        {"ibl_other_hdr",
         "WebGPU IBL: baked lighting 'newport_loft.ibl' is missing or was not baked from 'newport_loft.hdr'.\n", 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // The full start runs with the normal assets first. The group is swapped only after it,
        // and the log is captured later still, so the warnings checked are those of the second
        // WebGPU start.
        ASSERT_EQ(Backend::init(nullptr), kSuccess);
        // The GPU backend started again over the test's assets: the render driver's own assets stay loaded.
        useAssets(c.group);
        QvTest::LogCapture log;
        ASSERT_EQ(WebGPU::init(nullptr), 0);
        const WebGPU::State& g = WebGPU::state();
        // rfind with position 0 matches at the very start, so the lighting warning has to come
        // before any other.
        EXPECT_EQ(log.warnings.str().rfind(c.iblWarning, 0), 0u) << log.warnings.str();
        EXPECT_TRUE(log.logged("WebGPU: IBL prefilter failed; sky/scene will use stub data."));
        EXPECT_EQ(log.logged("WebGPU: matcap atlas not built; kMatcap mode will fall back."), c.matcapWarning);
        EXPECT_EQ(log.warnings.str().find("WebGPU: matcap atlas - no matcap PNGs found in resource pack.\n") !=
                      std::string::npos,
                  c.matcapWarning);
        EXPECT_FALSE(g.iblBuilt);
        EXPECT_EQ(g.matcapLayers, c.matcapLayers);
        for (const QvGpuTextureView view :
             {g.environment.view, g.irradiance.view, g.prefilter.view, g.brdfLut.view, g.matcapAtlas.view})
            EXPECT_NE(view, nullptr) << "a stand-in for the scene and sky passes to bind";
        EXPECT_NE(WebGPU::passes().sky->pass.bindGroup, nullptr);
        EXPECT_FALSE(WebGPU::passes().ibl->buildIbl()) << "still no environment";
        // Shut down first, then restore the index, so that the next case's Backend::init finds the
        // normal assets again.
        Backend::destroy();
        QvGlobals->ctx().get<QvResource>() = *saved;
    }
}

// The third matcap is 128 x 128 and the fifth does not decode: both are skipped, and the fourth takes layer 2.
class OddMatcapsTest : public IblPassTest {
protected:
    void SetUp() override {
        IblPassTest::SetUp();
        if (IsSkipped())
            return;
        Resources::registerGroup_ibl_odd_matcaps();
        saved = QvGlobals->ctx().get<QvResource>();
        QvResource& index = QvGlobals->ctx().get<QvResource>();
        for (Resources::Group& covered : index.resources)
            if (covered.name() == "data_assets")
                covered = Resources::Group("ibl_odd_matcaps");
        // Assigning the new pass directly would construct it before the old one is destroyed. The
        // reset ends the old pass first, so the two do not overlap.
        WebGPU::passes().ibl.reset();
        WebGPU::passes().ibl = std::make_unique<WebGPU::IblPass>();
        // The result is ignored because this group has no environment and the matcaps do not
        // depend on one.
        WebGPU::passes().ibl->buildIbl();
        built = WebGPU::passes().ibl->buildMatcapAtlas();
    }

    void TearDown() override {
        if (saved.has_value())
            QvGlobals->ctx().get<QvResource>() = *saved;
        IblPassTest::TearDown();
    }

    std::optional<QvResource> saved;
    bool built = false;
};

TEST_F(OddMatcapsTest, AMatcapOfAnotherSizeIsLeftOutAndTheRestMoveDown) {
    ASSERT_TRUE(built);
    EXPECT_EQ(WebGPU::state().matcapLayers, 3u);
    EXPECT_EQ(WebGPU::state().matcapAtlas.width, 256u);
    view().lightingModel = 2;
    view().lightDirection = {0.0f, 0.0f, -1.0f};
    // With the third file skipped, index 3 shows the fourth file's colour. Index 9 is past the
    // three layers and is expected to show the same colour as index 3, the last layer.
    const struct {
        int index;
        std::array<int, 3> colour;
    } cases[] = {{1, {200, 40, 40}}, {2, {40, 200, 40}}, {3, {220, 200, 60}}, {9, {220, 200, 60}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "matcap index " << c.index);
        QvGlobals->ctx().get<QvOptionCache>().matcapIndex = c.index;
        render();
        // At the middle the normal faces the light, so the shading factor is about 1 and the
        // matcap's colour arrives unchanged within 2 steps.
        const auto got = rgb(32, 32);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[std::size_t(i)], c.colour[std::size_t(i)], 2);
    }
}

} // namespace
