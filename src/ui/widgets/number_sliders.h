// The number sliders: horizontal bars with the label on the left and the formatted value on the right, filled up to
// the value when both bounds are known. A drag changes the value (by the range over the width when bounded, by a
// speed per pixel otherwise), a double-click types one in or puts back the reset value, and a finished edit is
// reported once, when the gesture ends. UI::SliderScalar edits a double, UI::SliderInteger an int32.
//
// NaN is refused: a NaN bound, step or reset value throws std::invalid_argument, and a NaN value given to draw (or
// typed in) leaves the value as it was. Main thread, inside a GUI frame and window.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <quorvel/math/vector.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace UI {

class SliderScalar : public QvWidget {
public:
    struct ReturnValue {
        double value;
        double clickValue;
        bool edited;
        bool editing;
    };

    SliderScalar(Yoga::Node* parent, const std::string& label, std::optional<double> minVal = std::nullopt,
                 std::optional<double> maxVal = std::nullopt, const std::string& fmt = "{:.2f}");

    ReturnValue draw(double value, bool editable = true, bool animated = false);

    bool isActivated() const override { return textEditing ? textActivated : QvWidget::isActivated(); }
    bool isDeactivated() const override { return textDeactivated || QvWidget::isDeactivated(); }

    double getValue() const { return value; }
    double getClickValue() const { return clickValue; }
    void updateFmt(const std::string& format);
    void setColors(std::uint32_t background, std::uint32_t fill, std::uint32_t handle);
    void setFillColor(std::optional<std::uint32_t> color) { fillColor = color; }
    void setHandleColor(std::optional<std::uint32_t> color) { handleColor = color; }
    void setLabelVisible(bool visible) { labelVisible = visible; }
    void setValueVisible(bool visible) { valueVisible = visible; }
    void setAbsolute(bool on) { absolute = on; }
    void setLogarithmic(bool on) { logarithmic = on; }
    // Negative steps become 0 (no snapping).
    void setStep(double snap);
    void setResetValue(std::optional<double> reset);
    double toSlider(double v) const;
    double fromSlider(double p) const;

private:
    void draw() override { QvWidget::draw(); }

    // The label as shown, made once: the label never changes.
    std::string shown;
    double value{0.0};
    double clickValue{0.0};
    double clickWidth{0.0};
    std::optional<double> minVal;
    std::optional<double> maxVal;
    std::string fmt;
    // The value text of the last draw and the value it shows: most frames show the value of the frame before.
    std::string valueText;
    std::optional<double> valueTextOf;
    std::optional<std::uint32_t> backgroundColor;
    std::optional<std::uint32_t> fillColor;
    std::optional<std::uint32_t> handleColor;
    bool labelVisible{true};
    bool valueVisible{true};
    bool absolute{false};
    bool logarithmic{false};
    double step{0.0};
    std::optional<double> resetValue;
    bool textEditing{false};
    bool textActivated{false};
    bool textDeactivated{false};
    bool textCommitted{false};
};

class SliderInteger : public QvWidget {
public:
    struct ReturnValue {
        std::int32_t value;
        std::int32_t clickValue;
        bool edited;
        bool editing;
    };

    SliderInteger(Yoga::Node* parent, const std::string& label, std::optional<std::int32_t> minVal = std::nullopt,
                  std::optional<std::int32_t> maxVal = std::nullopt, const std::string& fmt = "{}");

    ReturnValue draw(std::int32_t value, bool editable = true, bool animated = false);

    bool isActivated() const override { return textEditing ? textActivated : QvWidget::isActivated(); }
    bool isDeactivated() const override { return textDeactivated || QvWidget::isDeactivated(); }

    std::int32_t getValue() const { return value; }
    std::int32_t getClickValue() const { return clickValue; }

private:
    void draw() override { QvWidget::draw(); }

    std::string label;
    std::int32_t value{0};
    std::int32_t clickValue{0};
    std::optional<std::int32_t> minVal;
    std::optional<std::int32_t> maxVal;
    std::string fmt;
    bool textEditing{false};
    bool textActivated{false};
    bool textDeactivated{false};
    bool textCommitted{false};
};

// A row of three scalar sliders, the components x, y and z, labelled with the label and " X", " Y", " Z". The
// container's own layout is the caller's; it places no item of its own.
class SliderScalar3 : public QvWidget {
public:
    using Vector = Quorvel::Math::Vector3<double>;
    struct ReturnValue {
        Vector value;
        Vector clickValue;
        bool edited;
        bool editing;
    };

    SliderScalar3(Yoga::Node* parent, const std::string& label, std::optional<Vector> minVal = std::nullopt,
                  std::optional<Vector> maxVal = std::nullopt, const std::string& fmt = "{:.2f}");

    ReturnValue draw(const Vector& value, bool editable = true);

    // True when true for any component.
    bool isActive() const override;
    bool isActivated() const override;
    bool isDeactivated() const override;
    bool isDeactivatedAfterEdit() const override;

    const Vector& getValue() const { return value; }
    const Vector& getClickValue() const { return clickValue; }
    SliderScalar& component(std::size_t i) { return *components[i]; }

private:
    void draw() override {}

    std::unique_ptr<SliderScalar> components[3];
    Vector value;
    Vector clickValue;
};

} // namespace UI
