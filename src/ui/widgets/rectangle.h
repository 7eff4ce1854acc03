// UI::Rectangle: fills and outlines its layout rectangle; both colours start fully transparent. Takes no input.
// Main thread only.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <cstdint>

namespace UI {

class Rectangle : public QvWidget {
public:
    explicit Rectangle(Yoga::Node* parent) : QvWidget(parent) {}

    void draw() override;

    void setOverrideFillColor(std::uint32_t color) { fillColor = color; }
    void setOverrideStrokeColor(std::uint32_t color) { strokeColor = color; }

private:
    std::uint32_t fillColor{0};
    std::uint32_t strokeColor{0};
};

} // namespace UI
