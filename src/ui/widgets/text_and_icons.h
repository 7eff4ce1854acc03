// Leaf widgets: UI::Text, a label whose measured size is the minimum size of a child node (so the layout makes room
// for it), with an optional font family, weight and size, a background and rounded corners; and UI::IconWidget,
// one icon of the 2D layer's icon sheets, tinted and optionally mirrored, in a small (14) and a large (28) size.
// Main thread only.
#pragma once

#include "ui/util2d.h"
#include "ui/widgets/qv_widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace UI {

// The font of the table for a family and weight (bold from 700, black from 900), or null; without a family only bold
// text gets a font, the bold counterpart of the GUI's current font.
ImFont* resolveFont(const Quorvel::Util2D::Fonts* fonts, const std::string& family, int weight);

class Text : public QvWidget {
public:
    Text(Yoga::Node* parent, const std::string& text, std::uint32_t color);

    void setText(const std::string& value);
    // Empty: none.
    void setFontFamily(const std::string& value);
    void setFontWeight(int value);
    // Negative sizes become 0, the font's own size.
    void setFontSize(double value);
    void setColor(std::uint32_t value) { color = value; }
    void setBackgroundColor(std::uint32_t value) { backgroundColor = value; }
    void setBorderRadius(double value) { borderRadius = static_cast<float>(value); }

    const std::string& getText() const { return text; }
    const std::string& getFontFamily() const { return family; }
    float getFontSize() const { return size; }
    Yoga::Node* getTextNode() { return textNode.get(); }

    // Paints; takes no input.
    void draw() override;

private:
    void updateTextSize();

    std::unique_ptr<Yoga::Node> textNode;
    std::string text;
    std::string family;
    std::int32_t weight{400};
    float size{0.0f};
    float borderRadius{0.0f};
    std::uint32_t color;
    std::uint32_t backgroundColor{0};
    // Measured with a font: before the GUI's first frame there is none, and the draw measures again.
    bool measured{false};
};

class IconWidget : public QvWidget {
public:
    // icon is column << 16 | row of the icon sheet.
    IconWidget(Yoga::Node* parent, int icon, double size);

    void setIcon(int value) { icon = value; }
    int getIcon() const { return icon; }
    void setColor(std::uint32_t value) { color = value; }
    void flipHorizontal() { flipX = !flipX; }
    void flipVertical() { flipY = !flipY; }

    // The interaction pass, then the icon in the widget's colour.
    void draw() override;
    // The icon alone in the given colour.
    void draw(std::uint32_t tint);
    void drawIcon(ImDrawList* list, std::uint32_t tint);

private:
    bool flipX{false};
    bool flipY{false};
    std::unique_ptr<Yoga::Node> iconNode;
    std::int32_t icon;
    std::uint32_t color{0xffffffff};
};

class SmallIconWidget : public IconWidget {
public:
    SmallIconWidget(Yoga::Node* parent, int icon) : IconWidget(parent, icon, 14.0) {}
};

class LargeIconWidget : public IconWidget {
public:
    LargeIconWidget(Yoga::Node* parent, int icon) : IconWidget(parent, icon, 28.0) {}
};

} // namespace UI
