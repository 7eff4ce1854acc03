// The choice sliders, drawn like the number sliders: UI::SliderBoolean shows "True" or "False" and toggles its own
// state on a click; UI::SliderEnum shows the name of the selected entry of a list and is dragged along it (ten times
// finer with Shift). Main thread, inside a GUI frame and window.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace UI {

class SliderBoolean : public QvWidget {
public:
    SliderBoolean(Yoga::Node* parent, const std::string& label);

    // The argument chooses the text and colours; true in the frame in which the widget toggled its own state.
    bool draw(bool shown, bool editable = true);

    bool getValue() const { return value; }
    bool getClickValue() const { return clickValue; }

private:
    void draw() override { QvWidget::draw(); }

    std::string label;
    bool value{true};
    bool clickValue{false};
};

class SliderEnum : public QvWidget {
public:
    struct ReturnValue {
        std::int16_t value;
        std::int16_t clickValue;
        bool edited;
        bool editing;
    };

    // Entry i has the value indices[i] and the name fields[i].
    SliderEnum(Yoga::Node* parent, const std::string& label, std::vector<std::int16_t> indices,
               std::vector<std::string> fields);

    // Throws std::out_of_range when the lists hold no entry for the chosen index.
    ReturnValue draw(std::int16_t value, bool editable = true);

    std::int16_t getValue() const { return value; }
    std::int16_t getClickValue() const { return clickValue; }

private:
    void draw() override { QvWidget::draw(); }

    std::int16_t value{0};
    std::int16_t clickValue{0};
    std::string label;
    std::vector<std::int16_t> indices;
    std::vector<std::string> fields;
};

} // namespace UI
