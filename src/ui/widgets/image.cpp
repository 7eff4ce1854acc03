/*
 * Shows decoded pictures and shares them between widgets through one process-wide cache. Replacing
 * an image acquires a cache entry for the new bytes, releases the old one, and takes size and
 * texture from the entry; draw then paints that texture or a placeholder. Use counts decide what
 * may be dropped: an entry in use stays, and an unused one is kept for reuse up to a capacity. The
 * base64 variant decodes its text and follows the same path.
 */
#include "ui/widgets/image.h"

#include "foundation/registry/globals.h"
#include "foundation/base64.h"
#include "records/gui_renderer_records.h"
#include "records/render_records.h"
#include "ui/image_loading.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace UI {

using Quorvel::Util2D::TextureAtlas;

// One decoded picture: the loader's record, how many widgets show it and when it was last asked for.
struct Image::CachedPicture {
    TextureAtlas atlas;
    // At 0 the entry may remain in the cache, and only then can the trim drop it.
    std::size_t users{0};
    std::uint64_t lastUse{0};
};

namespace {

constexpr float kEmptyWidth = 150.0f;
constexpr ImU32 kPlaceholderFill = 0xFF333333;
constexpr ImU32 kPlaceholderText = 0xFFDDDDDD;

// Keyed by the low byte of the render API followed by the image bytes. Never destroyed: the render side may be gone
// at process exit, and its textures with it.
class PictureCache {
public:
    // The key holds a full copy of the bytes, so equal content shares one entry whichever widget
    // asks. The render API is part of it because the two loaders produce different kinds of
    // texture.
    Image::CachedPicture* acquire(const std::vector<std::uint8_t>& bytes) {
        std::string key(1, static_cast<char>(static_cast<std::uint8_t>(renderApi())));
        key.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto found = entries_.find(key);
        const bool miss = found == entries_.end();
        if (miss)
            found = entries_.emplace(std::move(key), Image::CachedPicture{load(bytes)}).first;
        Image::CachedPicture& picture = found->second;
        ++picture.users;
        picture.lastUse = ++clock_;
        // Only now, in use, is the new picture safe from the trim.
        if (miss)
            trim();
        return &picture;
    }

    // replaced: the widget moves to another picture, so one it alone showed is not kept.
    void release(Image::CachedPicture* picture, bool replaced) {
        // The check for zero users keeps the unsigned count from wrapping around on a surplus
        // release.
        if (picture == nullptr || picture->users == 0)
            return;
        if (--picture->users > 0)
            return;
        if (replaced) {
            // Only the address of the entry is known here, not its key, hence the search. Dropping
            // erases the entry and invalidates the iterator, so the loop has to end at once.
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (&it->second == picture) {
                    drop(it);
                    return;
                }
        }
        trim();
    }

private:
    static QvRenderApi renderApi() {
        const auto* state = QvGlobals->ctx().find<QvRenderStateComponent>();
        return state != nullptr ? state->api : kWebGPU;
    }

    static TextureAtlas load(const std::vector<std::uint8_t>& bytes) {
        // The loaders and stb_image take the length as an int, so a larger size is capped instead
        // of turning negative.
        const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
        TextureAtlas atlas = renderApi() == kWebGPU ? Quorvel::Util2D::LoadImageWebGPU(bytes.data(), length)
                                                    : Quorvel::Util2D::LoadImageGL(bytes.data(), length);
        // A picture that decodes but could not be uploaded (no GPU side yet) still lays out at its own size.
        int width = 0, height = 0, channels = 0;
        if (atlas.texture == nullptr && !(atlas.width > 0.0f) &&
            stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 1) {
            atlas.width = static_cast<float>(width);
            atlas.height = static_cast<float>(height);
        }
        return atlas;
    }

    void drop(std::unordered_map<std::string, Image::CachedPicture>::iterator it) {
        // The texture is handed back before the erase, which destroys the record holding the
        // pointer. Without a release callback the entry just goes.
        if (void* texture = it->second.atlas.texture) {
            const auto* calls = QvGlobals->ctx().find<QvGuiRendererCalls>();
            if (calls != nullptr && calls->releaseImage != nullptr)
                calls->releaseImage(texture);
        }
        entries_.erase(it);
    }

    // Drops the least recently used unused pictures beyond the capacity.
    void trim() {
        // Each round scans all entries and drops one, so two unused pictures over the capacity
        // take two dropping rounds and a final check. Age is counted from the last acquire, not
        // from the last draw or release.
        for (;;) {
            std::size_t unused = 0;
            auto oldest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->second.users != 0)
                    continue;
                ++unused;
                if (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            }
            if (unused <= kImageCacheCapacity)
                return;
            drop(oldest);
        }
    }

    // Widgets keep pointers to the values. That works because an unordered_map does not move its
    // elements when it grows; a container that does would leave those pointers dangling.
    std::unordered_map<std::string, Image::CachedPicture> entries_;
    std::uint64_t clock_{0};
};

PictureCache& cache() {
    static auto* instance = new PictureCache();
    return *instance;
}

} // namespace

Image::Image(Yoga::Node* parent, const std::vector<std::uint8_t>& bytes) : QvWidget(parent) {
    // Set before the picture is loaded, so an image constructed without bytes is laid out as a
    // square of the empty width.
    setAspectRatio(1.0f);
    replace(bytes);
}

Image::~Image() {
    // Passing false keeps the picture for reuse, so building the same widget again soon can skip
    // the decoding.
    cache().release(picture, false);
}

void Image::release() {
    cache().release(picture, true);
    picture = nullptr;
    texture = nullptr;
}

void Image::replace(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        release();
        setWidth(kEmptyWidth);
        return;
    }
    // The new picture first, so that replacing a picture by itself keeps it.
    CachedPicture* next = cache().acquire(bytes);
    // With the same bytes the count goes from 1 to 2 in acquire and back to 1 here. Releasing
    // first would take it to 0 and drop the picture, only to decode it again.
    release();
    picture = next;
    const TextureAtlas& atlas = picture->atlas;
    // Guards the division and keeps the present layout when no size is known. A 640 by 480 picture
    // gets width 640 and ratio 1.33, hence a height of 480.
    if (atlas.width > 0.0f && atlas.height > 0.0f) {
        setWidth(atlas.width);
        setAspectRatio(atlas.width / atlas.height);
    }
    // An OpenGL texture is a number, carried inside the pointer-sized id. Number 0 becomes a null
    // id, which makes draw show the placeholder.
    texture = atlas.texture != nullptr ? atlas.texture
                                       : reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(atlas.glTexture));
}

void Image::draw() {
    ImDrawList* list = getDrawList();
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    if (list == nullptr || !(br.x - tl.x > 0.0f) || !(br.y - tl.y > 0.0f))
        return;
    if (texture != nullptr) {
        // The flips swap copies, so the stored range stays as set. A range of 0.25 to 0.75 is
        // drawn from 0.75 to 0.25, mirrored within the same part of the picture.
        ImVec2 uv0 = uvMin, uv1 = uvMax;
        if (flipX)
            std::swap(uv0.x, uv1.x);
        if (flipY)
            std::swap(uv0.y, uv1.y);
        list->AddImage(texture, tl, br, uv0, uv1, tint);
        return;
    }
    list->AddRectFilled(tl, br, kPlaceholderFill);
    constexpr std::string_view kText = "No image";
    const ImVec2 size = ImGui::CalcTextSize(kText.data(), kText.data() + kText.size());
    const ImVec2 centre{(tl.x + br.x) * 0.5f, (tl.y + br.y) * 0.5f};
    list->AddText(ImVec2{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f}, kPlaceholderText, kText.data(),
                  kText.data() + kText.size());
}

// The base starts out empty and so gets the placeholder width, which remains if the text decodes
// to no bytes.
ImageBase64::ImageBase64(Yoga::Node* parent, const std::string& text) : Image(parent, {}) {
    replace(text);
}

void ImageBase64::replace(const std::string& text) {
    constexpr std::string_view kMarker = ";base64,";
    // For "data:image/png;base64,AAAA" the payload is "AAAA"; text without the prefix or the
    // marker is decoded whole. The view points into text, so nothing is copied before decoding.
    std::string_view payload = text;
    if (text.size() > 4 && text.starts_with("data:")) {
        const std::size_t marker = text.find(kMarker);
        if (marker != std::string::npos)
            payload = std::string_view(text).substr(marker + kMarker.size());
    }
    Image::replace(base64::decode(payload.data(), payload.size()));
}

void ImageButton::draw() {
    // Image::draw does not call the base widget's draw, so it is called here, ahead of the
    // picture.
    QvWidget::draw();
    Image::draw();
}

} // namespace UI
