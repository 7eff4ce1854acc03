// The colour widgets: UI::ColorPickerButton, a swatch that reports clicks; UI::ColorPickerPopup, a popup with a
// hue-bar picker; UI::ColorPicker, a labelled row of the two whose swatch opens its own popup. They keep no colour:
// the caller passes it every frame and keeps the returned value. Main thread, inside a GUI frame and window.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <quorvel/values.h>

#include <memory>
#include <string>

namespace UI {

class ColorPickerButton : public QvWidget {
public:
    explicit ColorPickerButton(Yoga::Node* parent);
    // True when clicked with the left button in this frame.
    bool draw(const QvColor& color);

private:
    void draw() override { QvWidget::draw(); }
};

class ColorPickerPopup : public QvWidget {
public:
    struct ReturnValue {
        QvColor value;
        QvColor clickValue;
        bool edited;
        bool editing;
    };

    ColorPickerPopup(Yoga::Node* parent, const std::string& popupId, float width, float height, float padding);
    ReturnValue draw(const QvColor& color);
    const std::string& getPopupId() const { return popupId; }

private:
    void draw() override { QvWidget::draw(); }

    std::string popupId;
    float pickerWidth;
    std::unique_ptr<Yoga::Node> content;
};

class ColorPicker : public QvWidget {
public:
    using ReturnValue = ColorPickerPopup::ReturnValue;

    ColorPicker(Yoga::Node* parent, const std::string& label);
    ReturnValue draw(const QvColor& color);
    const std::string& getPopupId() const { return popupId; }

private:
    void draw() override { QvWidget::draw(); }

    std::string label;
    std::string popupId;
    std::unique_ptr<Yoga::Node> labelNode;
    std::unique_ptr<Yoga::Node> swatchNode;
    std::unique_ptr<Yoga::Node> popupNode;
    std::unique_ptr<ColorPickerButton> button;
    std::unique_ptr<ColorPickerPopup> popup;
};

} // namespace UI
