/*
 * Loads the interface's TrueType files and adds them to an ImGui font atlas at sizes derived from
 * two base pixel sizes. One constant table, indexed by slot, ties together a font's file, size and
 * rasterizer settings; the file array and the resulting font table use the same index.
 */
#include "ui/interface_fonts.h"

#include "foundation/resources/resource_index.h"

#include <cstddef>

namespace Quorvel::Renderer2D {

namespace {

enum class Settings { kHighQuality, kOpenSansLarge, kOpenSansBold, kPassthrough };

struct FontSlot {
    const char* file;
    // Of the small size S.
    float size;
    // Of the large size L instead, when above 0.
    float large;
    Settings settings;
};

// In slot order: 0 to 7 carry the names of Util2D::kFontNames.
constexpr std::array<FontSlot, 12> kSlots{{
    {"OpenSans-Regular.ttf", 1.0f, 0.0f, Settings::kHighQuality},
    {"OpenSans-Regular.ttf", 0.0f, 1.0f, Settings::kOpenSansLarge},
    {"OpenSans-Bold.ttf", 1.0f, 0.0f, Settings::kOpenSansBold},
    {"OpenSans-Bold.ttf", 0.0f, 1.0f, Settings::kOpenSansLarge},
    {"Ruda-Bold.ttf", 0.8f, 0.0f, Settings::kPassthrough},
    {"Karla-Regular.ttf", 1.0f, 0.0f, Settings::kPassthrough},
    {"Karla-Bold.ttf", 1.0f, 0.0f, Settings::kPassthrough},
    {"SourceCodePro-Regular.ttf", 1.0f, 0.0f, Settings::kPassthrough},
    {"SourceSans3-Regular.ttf", 1.2f, 0.0f, Settings::kPassthrough},
    {"InterDisplay-Regular.ttf", 0.9f, 0.0f, Settings::kHighQuality},
    {"InterDisplay-Bold.ttf", 0.9f, 0.0f, Settings::kHighQuality},
    {"InterDisplay-Black.ttf", 0.9f, 0.0f, Settings::kHighQuality},
}};

// The slots in the order their fonts join the atlas.
constexpr std::array<std::size_t, 12> kAtlasOrder{9, 10, 11, 8, 0, 1, 2, 3, 7, 4, 5, 6};

ImFontConfig configuration(Settings settings) {
    ImFontConfig config;
    // ImGui would otherwise free the buffers itself. The file data must therefore outlive the
    // atlas's use of it.
    config.FontDataOwnedByAtlas = false;
    switch (settings) {
    case Settings::kHighQuality:
        config.OversampleH = 3;
        config.OversampleV = 1;
        config.RasterizerMultiply = 1.1f;
        break;
    case Settings::kOpenSansLarge:
    case Settings::kOpenSansBold:
        config.OversampleH = 3;
        config.OversampleV = 1;
        config.RasterizerMultiply = 1.0f;
        break;
    // Oversampling stays at the library's defaults.
    case Settings::kPassthrough:
        config.RasterizerMultiply = 1.0f;
        break;
    }
    return config;
}

} // namespace

FontFiles findFontFiles(const QvResource& resources) {
    FontFiles files{};
    // A file used by two slots is looked up once for each, so every slot has its own entry.
    for (std::size_t slot = 0; slot < kSlots.size(); ++slot)
        files[slot] = resources.findResource(kSlots[slot].file).getRaw(kSlots[slot].file);
    return files;
}

void addInterfaceFonts(ImFontAtlas& atlas, const FontFiles& files, Util2D::Fonts& table) {
    const float small = Util2D::px(15);
    const float large = Util2D::px(20);
    // The first font added is ImGui's default when none is set, here slot 9.
    for (const std::size_t slot : kAtlasOrder) {
        const FontSlot& font = kSlots[slot];
        const ImFontConfig config = configuration(font.settings);
        // A row with large above 0 ignores its size factor. If px(15) gives 15, slot 8 gets 1.2 x
        // 15 = 18.
        const float size = font.large > 0.0f ? large : font.size * small;
        // Not owned by the atlas, so it never writes or frees them.
        void* data = const_cast<char*>(files[slot].data());
        // Stored by slot, so the order of joining the atlas does not affect lookups. ImGui copies
        // the configuration, so a local one is enough.
        table.fonts[slot] = atlas.AddFontFromMemoryTTF(data, static_cast<int>(files[slot].size()), size, &config);
    }
}

} // namespace Quorvel::Renderer2D
