// The value records through which rendered images, presentation settings, shared GPU images and frame requests
// cross the exported interface. Plain values, copied freely.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Which image of a viewport's frame a surface describes. Only kFinalImage ever yields a surface. Scoped, as its
// names are common ones; passed as a 32-bit integer.
enum class QvSceneSurfaceType : std::int32_t {
    kFinalImage = 0,
    kDepth = 1,
    kLighting = 2,
    kShadow = 3,
    kSSAO = 4,
    kNormal = 5,
    kColor = 6,
    kPosition = 7,
    kKinematicMask = 8,
};

// A rendered scene image that stays on the GPU. The default value is the empty surface.
struct QvSceneSurface {
    // The GUI texture identifier of the image; 0 for no image.
    std::uint64_t handle{0};
    std::int32_t width{0};
    std::int32_t height{0};
    QvSceneSurfaceType type{QvSceneSurfaceType::kFinalImage};
    // The viewport the image was rendered for; 0 in the empty surface (0 never names a live entity).
    QvEntity viewport{0};
    // The handle names the viewport's own copy, which renders of other viewports leave alone.
    bool isCopy{false};
    Quorvel::Math::Vector2f uv0{0.0f, 0.0f};
    Quorvel::Math::Vector2f uv1{1.0f, 1.0f};

    bool valid() const { return handle != 0 && width > 0 && height > 0; }
};

// An image read back to the CPU: rows top first, pixels left to right, `channels` bytes a pixel. The default value
// is the invalid capture every failed read-back gives.
struct QvImageCapture {
    std::int32_t width{0};
    std::int32_t height{0};
    // 1 to 4; captures from the GPU always have 4.
    std::int32_t channels{0};
    // The four bytes of a pixel are blue, green, red, alpha instead of red, green, blue, alpha.
    bool isBGRA{false};
    std::vector<std::uint8_t> bytes;

    bool isValid() const {
        if (width <= 0 || height <= 0 || channels <= 0)
            return false;
        // A product that overflows could otherwise equal a small byte count.
        std::size_t count = 0;
        return !__builtin_mul_overflow(static_cast<std::size_t>(width), static_cast<std::size_t>(height), &count) &&
               !__builtin_mul_overflow(count, static_cast<std::size_t>(channels), &count) && bytes.size() == count;
    }
};

// Stored and returned by the renderer; it chooses the source of surface captures. Other values are kept as given
// and read back the last presented frame like kPresentedFrame.
enum class QvPresentationMode : std::int32_t {
    kPresentedFrame = 0,
    // Captures read the offscreen scene texture.
    kSceneTexture = 1,
};

// Which image shared with the host an interop call means. Any other value selects nothing.
enum class QvInteropResource : std::int32_t {
    kColour = 0,
    kOverlay = 1,
    kDepth = 2,
};

// The frame requests collected since the previous take.
struct QvFrameRequestSummary {
    bool requested{false};
    // Seconds from the take until the earliest delayed frame is due: negative when overdue, +inf when none.
    double delay{std::numeric_limits<double>::infinity()};
    // Most frequent first; equal counts in ascending byte order of the reason.
    std::vector<std::pair<std::string, std::int32_t>> reasons;
};
