/*
 * Picks fonts by family and weight, measures text into a child layout node and paints text and
 * sheet icons where the layout put them. A change of text, family, weight or size measures again
 * at once, so the next layout pass knows the new minimum; draw measures only if no font was
 * available before. Fonts and icon sheets are looked up in the global context at each use. Without
 * them text uses the GUI's current font and icons paint nothing.
 */
#include "ui/widgets/text_and_icons.h"

#include "foundation/registry/globals.h"

#include <algorithm>
#include <array>

namespace UI {

namespace {

using Quorvel::Util2D::Fonts;
using Quorvel::Util2D::TextureAtlas;
using Quorvel::Util2D::Textures;

// Indices into Fonts::fonts, so the order must match the way that array is filled. The three Inter
// entries must stay adjacent and go from light to heavy, because interFrom steps down through
// them.
enum Slot : std::size_t {
    kOpenSans,
    kOpenSansLarge,
    kOpenSansBold,
    kOpenSansBoldLarge,
    kRudaBold,
    kKarla,
    kKarlaBold,
    kSourceCodePro,
    kSourceSans3,
    kInter,
    kInterBold,
    kInterBlack,
};

// Null while the globals do not exist, so a text can be built before them.
const Fonts* findFonts() {
    return QvGlobals != nullptr ? QvGlobals->ctx().find<Fonts>() : nullptr;
}

ImFont* currentFont() {
    return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFont() : nullptr;
}

// The wanted InterDisplay entry, falling back along Black, Bold, Regular past missing entries.
ImFont* interFrom(const Fonts& fonts, Slot wanted) {
    // The unsigned counter cannot wrap: kInter is 9, so the loop ends at 8. With Black missing,
    // slot 11 is passed over and Bold in slot 10 is returned.
    for (std::size_t slot = wanted; slot >= kInter; --slot)
        if (fonts.fonts[slot] != nullptr)
            return fonts.fonts[slot];
    return nullptr;
}

} // namespace

// A named family gives its slot for the weight, 700 and up being bold and 900 and up black where
// Inter has one; 800 is therefore bold. Families with a single slot ignore the weight. Null tells
// the caller to stay with the current font, and a slot that was not filled gives null as well.
ImFont* resolveFont(const Fonts* fonts, const std::string& family, int weight) {
    if (fonts == nullptr)
        return nullptr;
    const auto& f = fonts->fonts;
    const bool bold = weight >= 700;
    const bool black = weight >= 900;
    if (family == "Inter" || family == "InterDisplay")
        return f[black ? kInterBlack : bold ? kInterBold : kInter];
    if (family == "OpenSans" || family == "Open Sans")
        return f[bold ? kOpenSansBold : kOpenSans];
    if (family == "Karla")
        return f[bold ? kKarlaBold : kKarla];
    if (family == "SourceSans3" || family == "Source Sans 3")
        return f[kSourceSans3];
    if (family == "SourceCodePro" || family == "Source Code Pro")
        return f[kSourceCodePro];
    if (family == "Ruda")
        return f[kRudaBold];
    // An unknown family name ends here too. Beyond this point no family was named and bold is
    // wanted, so the bold partner of the current font is sought.
    if (!family.empty() || !bold)
        return nullptr;
    ImFont* current = currentFont();
    if (current == nullptr)
        return nullptr;
    // The current font is not null here, so an empty slot can never match.
    const auto is = [&](Slot slot) { return current == f[slot]; };
    if (is(kOpenSans) || is(kOpenSansBold))
        return f[kOpenSansBold];
    // The large face goes to the large bold one, so that turning bold does not change the size.
    if (is(kOpenSansLarge) || is(kOpenSansBoldLarge))
        return f[kOpenSansBoldLarge];
    if (is(kKarla) || is(kKarlaBold))
        return f[kKarlaBold];
    if (is(kInter) || is(kInterBold) || is(kInterBlack))
        return interFrom(*fonts, black ? kInterBlack : kInterBold);
    // Ruda is in the table only as bold and the other two have no bold slot, so the font stays as
    // it is.
    if (is(kRudaBold) || is(kSourceSans3) || is(kSourceCodePro))
        return current;
    return nullptr;
}

// ---- Text

Text::Text(Yoga::Node* parent, const std::string& value, std::uint32_t color)
    : QvWidget(parent), textNode(std::make_unique<Yoga::Node>(this)), color(color) {
    setJustifyContent(Yoga::YGJustifyCenter);
    setText(value);
}

void Text::setText(const std::string& value) {
    text = value;
    updateTextSize();
}

void Text::setFontFamily(const std::string& value) {
    family = value;
    updateTextSize();
}

void Text::setFontWeight(int value) {
    weight = value;
    updateTextSize();
}

void Text::setFontSize(double value) {
    // Zero, which negative sizes become, stands for the font's own size.
    size = std::max(static_cast<float>(value), 0.0f);
    updateTextSize();
}

void Text::updateTextSize() {
    ImFont* font = resolveFont(findFonts(), family, weight);
    if (font == nullptr)
        font = currentFont();
    // Stays false while no font exists, which makes draw try again.
    measured = font != nullptr;
    ImVec2 measure{0.0f, 0.0f};
    // With no width limit and no wrapping, only line breaks in the text itself start a new line.
    if (font != nullptr)
        measure = font->CalcTextSizeA(size > 0.0f ? size : font->FontSize, FLT_MAX, 0.0f, text.c_str(),
                                      text.c_str() + text.size());
    textNode->setMinWidth(measure.x);
    textNode->setMinHeight(measure.y);
}

void Text::draw() {
    // The new minimum takes effect at the next layout pass; this draw still uses the rectangle it
    // has.
    if (!measured)
        updateTextSize();
    ImDrawList* list = getDrawList();
    if (list == nullptr)
        return;
    ImFont* font = resolveFont(findFonts(), family, weight);
    if (backgroundColor != 0)
        list->AddRectFilled(getTopLeft(), getBottomRight(), backgroundColor, borderRadius);
    // Applied to the font size only when painting; updateTextSize measures without it.
    const float scale = Quorvel::Util2D::px(1.0f);
    const ImVec2 at = textNode->getTopLeft();
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (size > 0.0f) {
        list->AddText(font != nullptr ? font : currentFont(), size * scale, at, color, begin, end);
    } else if (font != nullptr) {
        list->AddText(font, font->FontSize * scale, at, color, begin, end);
    } else {
        // With neither a size nor a resolved font, the draw list's current font and size are used
        // as they are, without the scale.
        list->AddText(at, color, begin, end);
    }
}

// ---- IconWidget

IconWidget::IconWidget(Yoga::Node* parent, int icon, double size)
    : QvWidget(parent), iconNode(std::make_unique<Yoga::Node>(this)), icon(icon) {
    setJustifyContent(Yoga::YGJustifyCenter);
    setAlignItems(Yoga::YGAlignCenter);
    const auto side = static_cast<float>(size);
    iconNode->setWidth(side);
    iconNode->setHeight(side);
    setMinWidth(side);
    setMinHeight(side);
}

void IconWidget::draw() {
    QvWidget::draw();
    drawIcon(getDrawList(), color);
}

// Paints only: hover and click state stay as the last plain draw left them.
void IconWidget::draw(std::uint32_t tint) {
    drawIcon(getDrawList(), tint);
}

void IconWidget::drawIcon(ImDrawList* list, std::uint32_t tint) {
    const Textures* textures = QvGlobals != nullptr ? QvGlobals->ctx().find<Textures>() : nullptr;
    if (list == nullptr || textures == nullptr)
        return;
    const ImVec2 tl = iconNode->getTopLeft(), br = iconNode->getBottomRight();
    const TextureAtlas& small = textures->atlases[0];
    // The first sheet serves icons up to its cell width, the second larger ones: with cells 20
    // wide, an icon 18 wide uses the first and one 30 wide the second. A first sheet with no cell
    // width is passed over.
    const TextureAtlas& atlas = small.cellWidth > 0.0f && small.cellWidth >= br.x - tl.x ? small : textures->atlases[1];
    // Row in the low 16 bits (signed), column in the high ones.
    const auto row = static_cast<std::int16_t>(icon & 0xffff);
    const auto column = static_cast<std::int16_t>((icon >> 16) & 0xffff);
    // Cell position in sheet pixels, divided by the sheet size below to give texture coordinates.
    // With offset 2 and cells 20 wide, column 4 starts at 82.
    const float left = atlas.offsetX + static_cast<float>(column) * atlas.cellWidth;
    const float top = atlas.offsetY + static_cast<float>(row) * atlas.cellHeight;
    ImVec2 uv0{left / atlas.width, top / atlas.height};
    ImVec2 uv1{(left + atlas.cellWidth) / atlas.width, (top + atlas.cellHeight) / atlas.height};
    // Swapping the coordinates mirrors the picture while its rectangle stays in place.
    if (flipX)
        std::swap(uv0.x, uv1.x);
    if (flipY)
        std::swap(uv0.y, uv1.y);
    if (atlas.texture != nullptr)
        list->AddImage(atlas.texture, tl, br, uv0, uv1, tint);
}

} // namespace UI
