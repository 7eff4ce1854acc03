// Fonts: the source configuration, glyphs, the glyph-ranges builder, atlases and fonts. A font is a checked
// reference (one of an atlas holds while the atlas exists and still lists it), and an atlas's font list reads as a
// new vector, so that a script can never make an atlas free a font it did not create. The calls the library would
// assert on, or that would read or write past its data, are refused: a bit past the 65536 code points or past a
// shortened bit vector, changing a locked atlas, clearing the fonts the GUI context draws with, fonts from font
// data given as a bare pointer (nothing could vouch for its size).
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cmath>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

// Docstring for bound members that carry no description of their own, so help() still shows a line
// for them.
constexpr const char* kPrivate = "(private API)";
// Number of 32-bit words that hold one bit per code point: 65536 / 32 = 2048 words, or 8 KB.
// requireAllBits measures UsedChars against it.
constexpr int kBitWords = (IM_UNICODE_CODEPOINT_MAX + 1) / 32;

// Holder deleter for atlases constructed from Python. The atlas leaves the registry before its
// memory goes, so a lookup there cannot meet an address that is already freed. It is the
// counterpart of registerScriptAtlas in the constructor binding.
struct AtlasDeleter {
    void operator()(ImFontAtlas* atlas) const {
        unregisterScriptAtlas(atlas);
        delete atlas;
    }
};

// Guards access to a single bit. The index stays 64 bits wide until both tests have passed, so a
// huge number from a script cannot wrap into the valid range by being narrowed first. Both
// failures surface in Python as IndexError.
void checkBit(const ImFontGlyphRangesBuilder& builder, std::uint64_t n, const char* function) {
    if (n > IM_UNICODE_CODEPOINT_MAX)
        throw py::index_error(std::string("ImFontGlyphRangesBuilder.") + function + "() bit " + std::to_string(n) +
                              " past the " + std::to_string(IM_UNICODE_CODEPOINT_MAX + 1) + " code points");
    // n >> 5 is the word that holds bit n, and the vector must be longer than that index. Bit 100
    // lies in word 3 and needs at least 4 words; bit 65535 lies in word 2047 and needs all 2048.
    // An empty vector refuses every bit.
    if (static_cast<std::uint64_t>(builder.UsedChars.Size) <= (n >> 5))
        throw py::index_error(std::string("ImFontGlyphRangesBuilder.") + function + "() bit " + std::to_string(n) +
                              " past UsedChars");
}

// Used where the bits touched are not known beforehand: AddText sets whichever bits its characters
// select, and BuildRanges scans the whole code point range. The full length is therefore demanded
// up front instead of bit by bit; a longer vector passes.
void requireAllBits(const ImFontGlyphRangesBuilder& builder, const char* function) {
    if (builder.UsedChars.Size < kBitWords)
        throw std::runtime_error(std::string("ImFontGlyphRangesBuilder.") + function + "() needs UsedChars of " +
                                 std::to_string(kBitWords) + " words; Clear() restores it");
}

// Compares by address, so just the very atlas the current context uses matches. The null test has
// to come first, because GetIO() needs a current context; without one the answer is false.
bool contextAtlas(const ImFontAtlas& atlas) {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts == &atlas;
}

// Two signs of an open frame are combined. Locked is the atlas's own field and is also bound as a
// flag further down, so the frame state of the context is consulted as well. GetCurrentContext()
// is dereferenced only after contextAtlas has returned true, which implies it is not null. An
// atlas the context does not use is judged by its Locked field alone.
void requireUnlocked(const ImFontAtlas& atlas, const char* function) {
    const bool inFrame = contextAtlas(atlas) && ImGui::GetCurrentContext()->WithinFrameScope;
    if (atlas.Locked || inFrame)
        throw std::runtime_error(std::string("ImFontAtlas.") + function +
                                 "() between NewFrame() and Render(): the atlas is locked while a frame is open");
}

// Applied to calls that destroy built glyphs. It holds outside a frame too, since the next frame
// would draw with the same fonts; other atlases pass.
void requireNotContexts(const ImFontAtlas& atlas, const char* function) {
    if (contextAtlas(atlas))
        throw std::runtime_error(std::string("ImFontAtlas.") + function +
                                 "() on the GUI context's atlas: the context draws with its fonts");
}

} // namespace

// Registers the types that are plain data. They use pybind11's default holder, which simply
// deletes the object, whereas an atlas needs AtlasDeleter and a font goes through FontRef.
void registerFontRecords(py::module_& m) {
    py::class_<ImFontConfig> config(m, "ImFontConfig", "");
    // Exposes the raw address wrapped in a Handle. The setter stores the pointer alone: it copies
    // no bytes and leaves FontDataSize as it was. AddFontDefault refuses a configuration in which
    // this is not null.
    config.def_property(
        "FontData", [](const ImFontConfig& c) { return Handle{c.FontData}; },
        [](ImFontConfig& c, Handle value) { c.FontData = value.pointer; }, "TTF/OTF data");
    config.def_readwrite("FontDataSize", &ImFontConfig::FontDataSize, "TTF/OTF data size");
    PythonModule::defFlag(config, "FontDataOwnedByAtlas", &ImFontConfig::FontDataOwnedByAtlas);
    config.def_readwrite("FontNo", &ImFontConfig::FontNo, "0        // Index of font within TTF/OTF file");
    // This and the oversampling fields accept any value their type can hold; the limits are tested
    // when the configuration reaches AddFontDefault.
    config.def_readwrite("SizePixels", &ImFontConfig::SizePixels,
                         "Size in pixels for rasterizer (more or less maps to the resulting font height).");
    config.def_readwrite("OversampleH", &ImFontConfig::OversampleH,
                         "3        // Rasterize at higher quality for sub-pixel positioning. Note the difference "
                         "between 2 and 3 is minimal so you can reduce this to 2 to save memory. Read "
                         "https://github.com/nothings/stb/blob/master/tests/oversample/README.md for details.");
    config.def_readwrite("OversampleV", &ImFontConfig::OversampleV,
                         "1        // Rasterize at higher quality for sub-pixel positioning. This is not really "
                         "useful as we don't use sub-pixel positions on the Y axis.");
    PythonModule::defFlag(config, "PixelSnapH", &ImFontConfig::PixelSnapH);
    config.def_readwrite("GlyphOffset", &ImFontConfig::GlyphOffset,
                         "0, 0     // Offset all glyphs from this font input.");
    config.def_readwrite("GlyphMinAdvanceX", &ImFontConfig::GlyphMinAdvanceX,
                         "0        // Minimum AdvanceX for glyphs, set Min to align font icons, set both Min/Max to "
                         "enforce mono-space font");
    config.def_readwrite("GlyphMaxAdvanceX", &ImFontConfig::GlyphMaxAdvanceX,
                         "FLT_MAX  // Maximum AdvanceX for glyphs");
    PythonModule::defFlag(config, "MergeMode", &ImFontConfig::MergeMode);
    config.def_readwrite("RasterizerMultiply", &ImFontConfig::RasterizerMultiply,
                         "1.0     // Brighten (>1.0) or darken (<1.0) font output. Brightening small fonts may be "
                         "a good workaround to make them more readable.");
    config.def_readwrite("EllipsisChar", &ImFontConfig::EllipsisChar,
                         "-1       // Explicitly specify unicode codepoint of ellipsis character. When fonts are being "
                         "merged first specified ellipsis will be used.");
    config.def_property(
        "DstFont", [](const ImFontConfig& c) { return c.DstFont; },
        [](ImFontConfig& c, ImFont* font) { c.DstFont = font; }, "");
    config.def(py::init<>());

    py::class_<ImFontGlyph> glyph(
        m, "ImFontGlyph",
        "Hold rendering data for one glyph.\n(Note: some language parsers may fail to convert "
        "the 31+1 bitfield members, in this case maybe drop store a single u32 or we can "
        "rework this)");
    // The arguments have no names, so they are positional: advance first, then the two corners,
    // then the two texture coordinates.
    glyph.def(
        py::init([](float advance, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
            // The braces zero the whole record, including the bit-field members that the nine
            // arguments do not cover and that would otherwise hold indeterminate values.
            ImFontGlyph g{};
            g.AdvanceX = advance;
            g.X0 = x0;
            g.Y0 = y0;
            g.X1 = x1;
            g.Y1 = y1;
            g.U0 = u0;
            g.V0 = v0;
            g.U1 = u1;
            g.V1 = v1;
            return g;
        }));
    // def_readwrite needs a pointer to member, which C++ does not allow for bit-fields, so this
    // form suits the float fields only.
    glyph.def_readwrite("X0", &ImFontGlyph::X0, "Glyph corners");
    glyph.def_readwrite("Y0", &ImFontGlyph::Y0, "Glyph corners");
    glyph.def_readwrite("X1", &ImFontGlyph::X1, "Glyph corners");
    glyph.def_readwrite("Y1", &ImFontGlyph::Y1, "Glyph corners");
    glyph.def_readwrite("U0", &ImFontGlyph::U0, "Texture coordinates");
    glyph.def_readwrite("V0", &ImFontGlyph::V0, "Texture coordinates");
    glyph.def_readwrite("U1", &ImFontGlyph::U1, "Texture coordinates");
    glyph.def_readwrite("V1", &ImFontGlyph::V1, "Texture coordinates");

    using Builder = ImFontGlyphRangesBuilder;
    py::class_<Builder> builder(m, "ImFontGlyphRangesBuilder",
                                "Helper to build glyph ranges from text/string data. Feed your application "
                                "strings/characters to it then call BuildRanges().\nThis is essentially a tightly "
                                "packed of vector of 64k booleans = 8KB storage.");
    // A script can change the length of this vector, so the methods below test it on each call and
    // do not rely on the size the constructor gave it.
    vectorProperty(builder, "UsedChars", &Builder::UsedChars, "Store 1-bit per Unicode code point (0=unused, 1=used)");
    builder.def(py::init<>());
    // Needs no length check, because it resizes the vector to full length itself and zeroes the
    // bits. That makes it the way back after requireAllBits has failed.
    builder.def("Clear", &Builder::Clear, kPrivate);
    builder.def(
        "GetBit",
        [](const Builder& b, std::uint64_t n) {
            checkBit(b, n, "GetBit");
            return b.GetBit(static_cast<std::size_t>(n));
        },
        py::arg("n"), "(private API)\n\n Get bit n in the array");
    builder.def(
        "SetBit",
        [](Builder& b, std::uint64_t n) {
            checkBit(b, n, "SetBit");
            b.SetBit(static_cast<std::size_t>(n));
        },
        py::arg("n"), "(private API)\n\n Set bit n in the array");
    builder.def(
        "AddChar",
        [](Builder& b, ImWchar c) {
            // The character widens to 64 bits without loss. Since ImWchar holds 16 bits here, the
            // code point limit cannot trip and the length of UsedChars is what decides.
            checkBit(b, c, "AddChar");
            b.AddChar(c);
        },
        py::arg("c"), "(private API)\n\n Add character");
    builder.def(
        "AddText",
        [](Builder& b, const std::string& text, const std::optional<std::string>& text_end) {
            refuseTextEnd(text_end, "text_end");
            requireAllBits(b, "AddText");
            // No end pointer is passed, so the library reads up to the first zero byte: a Python
            // string "a\0b" adds only "a".
            b.AddText(text.c_str());
        },
        py::arg("text"), py::arg("text_end") = py::none(), "Add string (each character of the UTF-8 string are added)");
    builder.def(
        "BuildRanges",
        [](Builder& b, ImVector<ImWchar>& out_ranges) {
            requireAllBits(b, "BuildRanges");
            // The library appends inclusive first/last pairs and then a closing 0, without
            // clearing the vector first. With the bits for 65, 66 and 67 set, it appends 65, 67,
            // 0.
            b.BuildRanges(&out_ranges);
        },
        py::arg("out_ranges"), "Output new ranges");
}

// Registers atlases and fonts, the types whose lifetimes are tied together. The atlas methods run
// their lock and ownership checks before they call the library, so a refused call leaves the atlas
// unchanged.
void registerFonts(py::module_& m) {
    py::class_<ImFontAtlas, std::unique_ptr<ImFontAtlas, AtlasDeleter>> atlas(
        m, "ImFontAtlas",
        "Load and rasterize multiple TTF/OTF fonts into a same texture. The font atlas will build a single texture "
        "holding:\n - One or more fonts.\n - Custom graphics data needed to render the shapes needed by Dear "
        "ImGui.\n - Mouse cursor shapes for software cursor rendering (unless setting 'Flags |= "
        "ImFontAtlasFlags_NoMouseCursors' in the font atlas).\nIt is the user-code responsibility to setup/build the "
        "atlas, then upload the pixel data into a texture accessible by your graphics api.");
    // Each atlas built here is entered in the registry before Python receives it, and the holder's
    // deleter takes it out again.
    atlas.def(py::init([] {
        auto* created = new ImFontAtlas();
        registerScriptAtlas(created);
        return std::unique_ptr<ImFontAtlas, AtlasDeleter>(created);
    }));
    // Bound although it always throws, so that a script gets a reason instead of an
    // AttributeError. The return type is spelled out because a body that only throws would be
    // deduced as void.
    atlas.def(
        "AddFont",
        [](ImFontAtlas&, const ImFontConfig&) -> ImFont* {
            throw std::runtime_error("ImFontAtlas.AddFont() is not supported: font data cannot be handed over from "
                                     "Python; AddFontDefault() adds the built-in font");
        },
        py::arg("font_cfg"));
    atlas.def(
        "AddFontDefault",
        [](ImFontAtlas& a, const ImFontConfig* font_cfg) {
            requireUnlocked(a, "AddFontDefault");
            // None arrives as a null pointer and selects the library's own defaults, so there is
            // nothing to validate. A configuration that is given must pass every test below before
            // the atlas is touched.
            if (font_cfg != nullptr) {
                // The built-in font brings its own data, and the library asserts that this field
                // is still null.
                if (font_cfg->FontData != nullptr)
                    throw py::value_error("ImFontAtlas.AddFontDefault() takes a configuration without FontData");
                // Merging adds glyphs to the last font in the list, so an empty list gives it no
                // target.
                if (font_cfg->MergeMode && a.Fonts.empty())
                    throw py::value_error("ImFontAtlas.AddFontDefault(): MergeMode needs a font to merge into");
                // Both limits are inclusive and apply to each axis: 1 and 8 pass, 0 and 9 are
                // refused. The upper one matches the largest oversampling stb_truetype supports by
                // default.
                if (font_cfg->OversampleH < 1 || font_cfg->OversampleH > 8 || font_cfg->OversampleV < 1 ||
                    font_cfg->OversampleV > 8)
                    throw py::value_error("ImFontAtlas.AddFontDefault() oversampling must lie between 1 and 8");
                // The isfinite test is needed for NaN, which compares false with > and would slip
                // past the upper limit. Zero and negative sizes go through on purpose of the
                // library's rule: it replaces them with its default size.
                if (!std::isfinite(font_cfg->SizePixels) || font_cfg->SizePixels > 1024.0f)
                    throw py::value_error("ImFontAtlas.AddFontDefault() SizePixels must be finite and at most 1024");
            }
            return a.AddFontDefault(font_cfg);
        },
        py::arg("font_cfg") = py::none());
    atlas.def(
        "ClearInputData",
        [](ImFontAtlas& a) {
            // The context's own atlas is allowed here, and in ClearTexData, once no frame is open:
            // both leave the built glyphs in place, so the context can still draw with its fonts.
            requireUnlocked(a, "ClearInputData");
            a.ClearInputData();
        },
        "Clear input data (all ImFontConfig structures including sizes, TTF data, glyph ranges, etc.) = all the data "
        "used to build the texture and fonts.");
    atlas.def(
        "ClearTexData",
        [](ImFontAtlas& a) {
            requireUnlocked(a, "ClearTexData");
            a.ClearTexData();
        },
        "Clear output texture data (CPU side). Saves RAM once the texture has been copied to graphics memory.");
    atlas.def(
        "ClearFonts",
        [](ImFontAtlas& a) {
            // The lock is tested first, so during a frame the context's atlas reports the open
            // frame, and outside one it reports that the context draws with these fonts. Clear
            // follows the same order because it drops the fonts as well.
            requireUnlocked(a, "ClearFonts");
            requireNotContexts(a, "ClearFonts");
            a.ClearFonts();
        },
        "Clear output font data (glyphs storage, UV coordinates).");
    atlas.def(
        "Clear",
        [](ImFontAtlas& a) {
            requireUnlocked(a, "Clear");
            requireNotContexts(a, "Clear");
            a.Clear();
        },
        "Clear all input and output.");
    atlas.def_readwrite("Flags", &ImFontAtlas::Flags, "Build flags (see ImFontAtlasFlags_)");
    atlas.def_readwrite("TexGlyphPadding", &ImFontAtlas::TexGlyphPadding,
                        "Padding between glyphs within texture in pixels. Defaults to 1. If your rendering method "
                        "doesn't rely on bilinear filtering you may set this to 0.");
    PythonModule::defFlag(atlas, "Locked", &ImFontAtlas::Locked);
    PythonModule::defFlag(atlas, "TexPixelsUseColors", &ImFontAtlas::TexPixelsUseColors);
    atlas.def_readwrite("TexUvScale", &ImFontAtlas::TexUvScale, "= (1.0/TexWidth, 1.0/TexHeight)");
    atlas.def_readwrite("TexUvWhitePixel", &ImFontAtlas::TexUvWhitePixel, "Texture coordinates to a white pixel");
    // Each read builds a fresh vector, so Python has to own it. The default policy for property
    // getters, reference_internal, would leave the copy with nobody to free it. Changing the
    // returned list does not change the atlas.
    atlas.def_property_readonly(
        "Fonts", [](const ImFontAtlas& a) { return copiedVector(a.Fonts.Data, a.Fonts.Size); },
        py::return_value_policy::take_ownership,
        "Hold all the fonts returned by AddFont*. Fonts[0] is the default font upon calling ImGui::NewFrame(), use "
        "ImGui::PushFont()/PopFont() to change the current font.");

    // The registered C++ type is FontRef, while the methods work on an ImFont&. That is why the
    // members below are bound through lambdas: pybind11 accepts member pointers only from the
    // registered class or its bases.
    py::class_<FontRef> font(m, "ImFont",
                             "Font runtime data and rendering\nImFontAtlas automatically loads a default "
                             "embedded font for you when you call GetTexDataAsAlpha8() or "
                             "GetTexDataAsRGBA32().");
    font.def_property(
        "FallbackChar", [](ImFont& f) { return f.FallbackChar; }, [](ImFont& f, ImWchar c) { f.FallbackChar = c; },
        "2     // out // = FFFD/'?' // Character used if a glyph isn't found.");
    font.def_property(
        "EllipsisChar", [](ImFont& f) { return f.EllipsisChar; }, [](ImFont& f, ImWchar c) { f.EllipsisChar = c; },
        "2     // out // = '...'    // Character used for ellipsis rendering.");
    font.def(py::init(&ownedFont), "Methods");
    font.def(
        "IsLoaded", [](ImFont& f) { return f.IsLoaded(); }, kPrivate);
    font.def(
        "GetDebugName", [](ImFont& f) { return std::string(f.GetDebugName()); }, kPrivate);
    font.def(
        "RenderChar",
        [](ImFont& f, ImDrawList& draw_list, float size, ImVec2 pos, ImU32 col, ImWchar c,
           std::optional<ImVec4> cpu_fine_clip) {
            // The parameter stays in the signature, but any value other than None is an error, so
            // a script is not left believing that its clip rectangle took effect.
            if (cpu_fine_clip)
                throw py::value_error("ImFont.RenderChar() cpu_fine_clip is not supported by the GUI library in use");
            requireDrawable(draw_list, "ImFont.RenderChar");
            f.RenderChar(&draw_list, size, pos, col, c);
        },
        py::arg("draw_list").none(false), py::arg("size"), py::arg("pos"), py::arg("col"), py::arg("c"),
        py::arg("cpu_fine_clip") = py::none());
    font.def(
        "RenderText",
        [](ImFont& f, ImDrawList& draw_list, float size, ImVec2 pos, ImU32 col, const ImVec4& clip_rect,
           const std::string& text_begin, const std::optional<std::string>& text_end, float wrap_width,
           int cpu_fine_clip) {
            // text_end has no default, so a caller has to pass it explicitly, even as None.
            refuseTextEnd(text_end, "text_end");
            requireDrawable(draw_list, "ImFont.RenderText");
            // The null end makes the library measure the text itself, up to the first zero byte.
            // cpu_fine_clip arrives as an int, and any nonzero value turns it on.
            f.RenderText(&draw_list, size, pos, col, clip_rect, text_begin.c_str(), nullptr, wrap_width,
                         cpu_fine_clip != 0);
        },
        py::arg("draw_list").none(false), py::arg("size"), py::arg("pos"), py::arg("col"), py::arg("clip_rect"),
        py::arg("text_begin"), py::arg("text_end"), py::arg("wrap_width") = 0.0f, py::arg("cpu_fine_clip") = false);
    font.def("ClearOutputData", [](ImFont& f) {
        // The per-font counterpart of requireNotContexts: it looks for this font's address in the
        // list of the context's atlas. Fonts of other atlases may be cleared, and so may any font
        // while no context exists.
        if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts->Fonts.contains(&f))
            throw std::runtime_error("ImFont.ClearOutputData() on a font of the GUI context's atlas, which it draws "
                                     "with");
        f.ClearOutputData();
    });
    font.def(
        "AddRemapChar",
        [](ImFont& f, ImWchar dst, ImWchar src) {
            // The lookup table is filled when the atlas is built, and the library asserts that it
            // is not empty. ClearOutputData empties it again, so a cleared font is refused here
            // until it is rebuilt.
            if (f.IndexLookup.Size == 0)
                throw std::runtime_error("ImFont.AddRemapChar() needs a built font");
            f.AddRemapChar(dst, src);
        },
        py::arg("dst"), py::arg("src"),
        "Makes 'dst' character/glyph points to 'src' character/glyph. Currently needs to be called AFTER fonts have "
        "been built.");
    // The library tracks use in pages of 4096 code points, so true means no glyph lies in the
    // range, while false may come from a neighbour. If only 65 is loaded, asking for 1280 to 1535
    // gives false, because both fall in page 0. Pages past its map are skipped, so large arguments
    // need no check.
    font.def(
        "IsGlyphRangeUnused",
        [](ImFont& f, unsigned int c_begin, unsigned int c_last) { return f.IsGlyphRangeUnused(c_begin, c_last); },
        py::arg("c_begin"), py::arg("c_last"));
}

} // namespace Quorvel::ImGuiModule
