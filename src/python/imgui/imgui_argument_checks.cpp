// Checks of arguments that the library hands to printf or asserts on: a script's wrong format or option bits raise
// ValueError instead of reading through a value as a pointer or ending the process.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cstring>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

// Turns a script's bad arguments into Python exceptions before the library acts on them. A check
// that finds nothing wrong returns without changing anything, so a binding calls it ahead of the
// library call it guards. This helper builds the ValueError used by the checks that are told their
// function's name, putting that name and "()" before the text. The checks keep no state of their
// own, but checkedLabel() reads the library's current window and so needs a context to exist.
[[noreturn]] void refuse(const char* function, const std::string& text) {
    throw py::value_error(std::string(function) + "() " + text);
}

bool isFloatType(ImGuiDataType type) {
    return type == ImGuiDataType_Float || type == ImGuiDataType_Double;
}

// Subtracting one flips the lowest set bit and those below it, so the AND clears that bit and
// leaves the others: 4 & 3 is 0, but 6 & 5 is 4. Zero passes too, meaning no option was chosen.
bool atMostOneBit(int value) {
    return (value & (value - 1)) == 0;
}

} // namespace

// The result points into label, so the string must outlive the library call and stay unchanged
// until then.
const char* checkedLabel(const std::string& label) {
    ImGuiWindow* window = ImGui::GetCurrentContext()->CurrentWindow;
    // An empty label hashes to its seed, the top of the id stack. At the root that is the window's
    // own id, hence the comparison; after PushID() the seed differs and the same label passes.
    // Without a current window there is nothing to compare.
    if (window != nullptr && window->GetID(label.c_str()) == window->ID)
        throw py::value_error("label \"" + label +
                              "\" gives no id at the root of a window: name it (\"##name\") or PushID() first");
    return label.c_str();
}

void checkDataType(const char* function, int dataType) {
    if (dataType < 0 || dataType >= ImGuiDataType_COUNT)
        refuse(function,
               "data_type " + std::to_string(dataType) + " is not one of ImGuiDataType_S8 to ImGuiDataType_Double");
}

// Walks each conversion in printf's order: flags, width, precision, length, letter. For a float,
// "%.3f" passes with an empty length and the letter f; text without a conversion passes as well.
void checkFormat(const char* function, const std::string& format, ImGuiDataType type) {
    // This must come first: printf would stop at the NUL, and strchr() below would match it as the
    // terminator of its set.
    if (format.find('\0') != std::string::npos)
        refuse(function, "format must not hold a NUL character");
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        // "%%" prints a percent sign and takes no value, so it is not counted; the loop's own
        // increment steps over the second sign.
        if (i < format.size() && format[i] == '%')
            continue;
        // A '*' is neither a flag nor a digit here, so "%*d" reaches the letter test with '*' and
        // is refused; printf would want an extra argument for it.
        while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr)
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                ++i;
        }
        std::size_t lengthStart = i;
        while (i < format.size() && std::strchr("hljzt", format[i]) != nullptr)
            ++i;
        const std::string length = format.substr(lengthStart, i - lengthStart);
        // Catches "%" or "%5" at the end of the text. Reading on would yield the terminating NUL,
        // which strchr() finds in any set, so the broken conversion would count as fitting.
        if (i >= format.size())
            refuse(function, "format '" + format + "' ends inside a conversion");
        const char conversion = format[i];
        // Variadic calls pass a float as a double, so "%f" and "%lf" are equal. The letters s, n
        // and p are in neither set.
        const bool fits = isFloatType(type)
                              ? (std::strchr("fFeEgGaA", conversion) != nullptr && (length.empty() || length == "l"))
                              : (std::strchr("diuoxXc", conversion) != nullptr &&
                                 (length.empty() || length == "h" || length == "hh" || length == "l" ||
                                  length == "ll" || length == "j" || length == "z" || length == "t"));
        if (!fits)
            refuse(function, std::string("format '") + format + "' has a conversion that does not fit a" +
                                 (isFloatType(type) ? " floating-point" : "n integer") + " value");
        // One value is passed to printf, so the second conversion of "%d/%d" would read an
        // argument that is not there.
        if (++conversions > 1)
            refuse(function, "format '" + format + "' holds more than one conversion");
    }
}

void checkSliderFlags(const char* function, int flags) {
    // The message gives only the offending bits, in decimal, with the accepted ones masked out.
    if ((flags & ImGuiSliderFlags_InvalidMask_) != 0)
        refuse(function, "flags hold bits that are no ImGuiSliderFlags_ value: " +
                             std::to_string(flags & ImGuiSliderFlags_InvalidMask_));
}

void checkInputFlags(const char* function, int flags, bool numberField) {
    if ((flags & (ImGuiInputTextFlags_Multiline | ImGuiInputTextFlags_NoMarkEdited)) != 0)
        refuse(function, "flags hold bits reserved to the library");
    // Both options claim the Tab key, one to run the callback and the other to insert a tab.
    if ((flags & ImGuiInputTextFlags_CallbackCompletion) != 0 && (flags & ImGuiInputTextFlags_AllowTabInput) != 0)
        refuse(function, "flags cannot ask for both CallbackCompletion and AllowTabInput");
    if (numberField && (flags & ImGuiInputTextFlags_CallbackResize) != 0)
        refuse(function, "flags cannot ask a number field for CallbackResize");
}

void checkColorFlags(const char* function, int flags) {
    // Each mask covers options that exclude one another, so the bits are counted per mask:
    // DisplayRGB with DisplayHSV is refused, while DisplayRGB with Float passes.
    for (int mask :
         {static_cast<int>(ImGuiColorEditFlags_DisplayMask_), static_cast<int>(ImGuiColorEditFlags_DataTypeMask_),
          static_cast<int>(ImGuiColorEditFlags_PickerMask_), static_cast<int>(ImGuiColorEditFlags_InputMask_)})
        if (!atMostOneBit(flags & mask))
            refuse(function, "flags choose more than one option of one kind (display, data type, picker or input)");
}

void checkCondition(const char* function, int cond) {
    // Whole values are compared rather than bits, so Once combined with Appearing matches none of
    // them and is refused.
    if (cond != 0 && cond != ImGuiCond_Always && cond != ImGuiCond_Once && cond != ImGuiCond_FirstUseEver &&
        cond != ImGuiCond_Appearing)
        refuse(function, "cond " + std::to_string(cond) +
                             " is not one condition: give 0 or one of ImGuiCond_Always, _Once, _FirstUseEver, "
                             "_Appearing");
}

void checkRatio(const char* function, const char* name, float ratio) {
    // Written as a negated range because comparisons with NaN are false; testing for below 0 or
    // above 1 would let NaN through.
    if (!(ratio >= 0.0f && ratio <= 1.0f))
        refuse(function, std::string(name) + " must lie within 0 to 1");
}

void checkWindowFlags(const char* function, int flags, bool child) {
    constexpr int kLibraryOwn = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup |
                                ImGuiWindowFlags_Modal | ImGuiWindowFlags_ChildMenu;
    if ((flags & kLibraryOwn) != 0)
        refuse(function, "flags hold bits the library sets for the windows it makes itself "
                         "(ImGuiWindowFlags_ChildWindow, _Tooltip, _Popup, _Modal, _ChildMenu): " +
                             std::to_string(flags & kLibraryOwn));
    if (!child && (flags & ImGuiWindowFlags_NavFlattened) != 0)
        refuse(function, "flags hold ImGuiWindowFlags_NavFlattened, which only a child window takes");
}

void checkHoveredFlags(const char* function, int flags, bool item) {
    // Picks the options of the other function: with item set, RootWindow is refused and the
    // message names IsWindowHovered().
    const int others = item ? (ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_RootWindow |
                               ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_NoPopupHierarchy)
                            : (ImGuiHoveredFlags_AllowWhenOverlapped | ImGuiHoveredFlags_AllowWhenDisabled);
    if ((flags & others) != 0)
        refuse(function, std::string("flags hold options only ") +
                             (item ? "IsWindowHovered()" : "IsItemHovered()") + " takes: " +
                             std::to_string(flags & others));
}

// The wide type lets an index such as 4294967296 be refused, where narrowing it to int would give
// 0 and pass.
void checkColorIndex(long long idx) {
    if (idx < 0 || idx >= ImGuiCol_COUNT)
        throw py::index_error("style colour index " + std::to_string(idx) + " is out of range 0 to " +
                              std::to_string(ImGuiCol_COUNT - 1));
}

void refuseTextEnd(const std::optional<std::string>& end, const char* name) {
    // Tests for presence, not content, so an empty string is refused like any other.
    if (end)
        throw py::value_error(std::string(name) +
                              " must be None: the text is used whole, and a separate string cannot mark its end");
}

} // namespace Quorvel::ImGuiModule
