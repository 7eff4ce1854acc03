// The picture widgets. UI::Image shows encoded image bytes (any format the 2D layer's loader decodes), sizing its
// layout node to the picture's width and aspect ratio, tinted and optionally mirrored; UI::ImageBase64 takes the
// picture as Base64 text or a Base64 data URL; UI::ImageButton is an image that also tracks the mouse like other
// widgets. Without a texture (no bytes, bytes that do not decode, or no GPU side to upload to yet) the node shows a
// grey "No image" box; a picture whose upload failed still lays out at its own size.
//
// Widgets showing the same bytes share one texture through a process-wide cache keyed by the render API and the
// bytes. The cache is bounded: a picture that a replace leaves unused is dropped at once, its texture released, so
// an image fed a stream of frames holds one texture; a picture left by a destroyed widget stays for later widgets
// until kImageCacheCapacity unused pictures are held, the least recently used going first. Pictures in use are
// never dropped. A node of no width or height draws nothing. Main thread only.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UI {

// How many pictures no widget shows the cache keeps for later widgets.
inline constexpr std::size_t kImageCacheCapacity = 32;

class Image : public QvWidget {
public:
    Image(Yoga::Node* parent, const std::vector<std::uint8_t>& bytes);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Empty bytes: no texture and a node 150 wide.
    void replace(const std::vector<std::uint8_t>& bytes);
    void draw() override;

    void flipHorizontal() { flipX = !flipX; }
    void flipVertical() { flipY = !flipY; }
    void setColor(std::uint32_t color) { tint = color; }
    void setUvMin(float u, float v) { uvMin = ImVec2{u, v}; }
    void setUvMax(float u, float v) { uvMax = ImVec2{u, v}; }

    struct CachedPicture;

private:
    void release();

    ImTextureID texture{nullptr};
    bool flipX{false};
    bool flipY{false};
    ImVec2 uvMin{0.0f, 0.0f};
    ImVec2 uvMax{1.0f, 1.0f};
    std::uint32_t tint{0xFFFFFFFF};
    // The cache entry of the picture shown, or null.
    CachedPicture* picture{nullptr};
};

class ImageBase64 : public Image {
public:
    explicit ImageBase64(Yoga::Node* parent, const std::string& text = "");

    // A "data:" URL is decoded from after its ";base64," marker; without the marker, and any other text, whole.
    void replace(const std::string& text);
};

class ImageButton : public Image {
public:
    using Image::Image;

    // The interaction pass, then the picture.
    void draw() override;
};

} // namespace UI
