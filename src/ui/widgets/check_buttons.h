// The check button: a clickable icon with an optional label, for toggles and tool buttons, raised (opaque) or flat
// (transparent), in a small (icon 14) and a large (icon 28) size. draw paints it checked or not and answers whether
// it was clicked in this frame. Main thread only.
#pragma once

#include "ui/widgets/text_and_icons.h"

#include <cstdint>
#include <memory>
#include <string>

namespace UI {

class CheckButton : public QvWidget {
public:
    CheckButton(Yoga::Node* parent, int icon, float iconSize);
    ~CheckButton() override;

    // Empty: no label.
    void setLabel(const std::string& text);
    void setIcon(int value) { icon->setIcon(value); }
    void setColor(std::uint32_t value) { color = value; }
    void setTransparent(bool transparent) { opaque = !transparent; }
    IconWidget* getIconWidget() { return icon.get(); }
    Text* getTextWidget() { return label.get(); }

    bool draw(bool checked, bool editable = true);

private:
    void draw() override { QvWidget::draw(); }

    std::unique_ptr<IconWidget> icon;
    std::unique_ptr<Text> label;
    std::uint32_t color{0xffffffff};
    bool opaque{true};
};

class SmallCheckButton : public CheckButton {
public:
    SmallCheckButton(Yoga::Node* parent, int icon) : CheckButton(parent, icon, 14.0f) {}
};

class LargeCheckButton : public CheckButton {
public:
    LargeCheckButton(Yoga::Node* parent, int icon) : CheckButton(parent, icon, 28.0f) {}
};

} // namespace UI
