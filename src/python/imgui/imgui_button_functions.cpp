// Buttons, checkboxes, radio buttons, the progress bar, bullets, images and combo boxes. Values the library edits
// through a pointer go in as values and come back in a tuple after the library's result. A texture is an unsigned
// 64-bit id, handed to the library as its texture handle. Combo items are a list of str (the string list class of
// quorvelc) or one str of NUL-separated items that must end with a NUL, since the library reads up to two NULs.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <pybind11/stl_bind.h>

#include <cstdint>
#include <string>
#include <vector>

// Registers widget functions whose lambdas check the arguments, call the library and hand back its
// result, joined by the edited value where there is one. Most are wrapped in inFrame(), so a call
// outside a frame is refused before the lambda runs. The combo pair goes through the scope records
// instead: BeginCombo opens an entry, and EndCombo must find it innermost. The opaque declaration
// has to stand before any use of the vector's caster, so that Combo takes the bound string list
// class and not a copy converted by stl.h.
PYBIND11_MAKE_OPAQUE(std::vector<std::string>)

namespace Quorvel::ImGuiModule {

namespace {

// The pointers borrow from items, so the list must stay alive and unchanged while they are in use.
std::vector<const char*> itemTexts(const std::vector<std::string>& items) {
    std::vector<const char*> texts;
    texts.reserve(items.size());
    // The reference matters: with a copy per pass, each stored pointer would dangle as soon as the
    // pass ended.
    for (const std::string& item : items)
        texts.push_back(item.c_str());
    return texts;
}

// The library counts items in an int. A size of 2147483648 would turn negative in the cast, so it
// is refused before the conversion.
int itemCount(const char* function, std::size_t size) {
    if (size > static_cast<std::size_t>(INT32_MAX))
        throw py::value_error(std::string(function) + "() has more items than the library can count");
    return static_cast<int>(size);
}

} // namespace

// Gives the other binding files access to itemTexts(), which the unnamed namespace keeps local;
// the same lifetime rule holds.
std::vector<const char*> stringListTexts(const std::vector<std::string>& items) {
    return itemTexts(items);
}

// The classes ImVec2 and ImVec4 must be registered before this runs, since py::arg turns a default
// value into a Python object at once and fails for an unknown type. Overloads of one name are
// tried in the order they are defined here.
void registerButtonFunctions(py::module_& m) {
    // A size of 0 on an axis lets the library fit the button to its label on that axis.
    m.def("Button",
          inFrame("Button", [](const std::string& label,
                               const ImVec2& size) { return ImGui::Button(checkedLabel(label), size); }),
          py::arg("label"), py::arg("size") = ImVec2(0, 0), "button");
    m.def("SmallButton",
          inFrame("SmallButton", [](const std::string& label) { return ImGui::SmallButton(checkedLabel(label)); }),
          py::arg("label"), "button with FramePadding=(0,0) to easily embed within text");
    m.def("InvisibleButton",
          inFrame("InvisibleButton",
                  [](const std::string& str_id, const ImVec2& size, ImGuiButtonFlags flags) {
                      // The library asserts on an empty size.
                      if (size.x == 0.0f || size.y == 0.0f)
                          throw py::value_error("InvisibleButton() size must not be zero on either axis");
                      // Negative sizes get this far on purpose: the library measures them back
                      // from the right or bottom edge of the content region. Only an exact zero is
                      // refused.
                      return ImGui::InvisibleButton(checkedLabel(str_id), size, flags);
                  }),
          py::arg("str_id"), py::arg("size"), py::arg("flags") = 0,
          "flexible button behavior without the visuals, frequently useful to build custom behaviors using the public "
          "api (along with IsItemActive, IsItemHovered, etc.)");
    m.def("ArrowButton",
          inFrame("ArrowButton",
                  [](const std::string& str_id, int dir) {
                      // The four directions are consecutive, so a range test is enough;
                      // ImGuiDir_None lies below Left and is refused with the rest.
                      if (dir < ImGuiDir_Left || dir > ImGuiDir_Down)
                          throw py::value_error("ArrowButton() dir must be ImGuiDir_Left, _Right, _Up or _Down");
                      return ImGui::ArrowButton(checkedLabel(str_id), dir);
                  }),
          py::arg("str_id"), py::arg("dir"), "square button with an arrow shape");
    m.def("Checkbox",
          inFrame("Checkbox",
                  [](const std::string& label, StrictBool v) {
                      // The library flips the state through a pointer and a Python bool cannot
                      // change in place, so a local takes the edit and is returned. A script keeps
                      // it with: pressed, v = Checkbox("x", v).
                      bool value = v.value;
                      const bool pressed = ImGui::Checkbox(checkedLabel(label), &value);
                      return std::make_tuple(pressed, value);
                  }),
          py::arg("label"), py::arg("v"));
    // The box is ticked when all bits of flags_value are set. With flags 5 and flags_value 4 it is
    // ticked, and a click returns flags 1; with flags_value 6 only one of its two bits is set, and
    // a click returns 7.
    m.def("CheckboxFlags",
          inFrame("CheckboxFlags",
                  [](const std::string& label, int flags, int flags_value) {
                      // flags is the lambda's own copy, so the library may write to it, and the
                      // tuple carries the outcome.
                      const bool pressed = ImGui::CheckboxFlags(checkedLabel(label), &flags, flags_value);
                      return std::make_tuple(pressed, flags);
                  }),
          py::arg("label"), py::arg("flags"), py::arg("flags_value"));
    // Reached when a value does not fit the int overload above, such as 0x80000000. Both values
    // must then fit an unsigned int, so a negative one cannot be mixed with such a high bit.
    m.def("CheckboxFlags",
          inFrame("CheckboxFlags",
                  [](const std::string& label, unsigned int flags, unsigned int flags_value) {
                      const bool pressed = ImGui::CheckboxFlags(checkedLabel(label), &flags, flags_value);
                      return std::make_tuple(pressed, flags);
                  }),
          py::arg("label"), py::arg("flags"), py::arg("flags_value"));
    // This form takes two arguments and the next one three, so their order of definition does not
    // matter. Here the script owns the selection and gets back only whether the button was
    // pressed.
    m.def("RadioButton",
          inFrame("RadioButton", [](const std::string& label,
                                    StrictBool active) { return ImGui::RadioButton(checkedLabel(label), active); }),
          py::arg("label"), py::arg("active"),
          "use with e.g. if (RadioButton(\"one\", my_value==1)) { my_value = 1; }");
    m.def("RadioButton",
          inFrame("RadioButton",
                  [](const std::string& label, int v, int v_button) {
                      // A press stores v_button in v: with v 1 and v_button 3 the result is (True,
                      // 3), and without a press (False, 1).
                      const bool pressed = ImGui::RadioButton(checkedLabel(label), &v, v_button);
                      return std::make_tuple(pressed, v);
                  }),
          py::arg("label"), py::arg("v"), py::arg("v_button"),
          "shortcut to handle the above pattern when value is an integer");
    // The default width of -FLT_MIN is a tiny negative number, which the library takes as reaching
    // to the right edge; height 0 follows the font size.
    m.def("ProgressBar",
          inFrame("ProgressBar",
                  [](float fraction, const ImVec2& size_arg, const std::optional<std::string>& overlay) {
                      // A null overlay makes the library print the percentage itself, whereas an
                      // empty string shows no text, so None and "" must stay distinct.
                      ImGui::ProgressBar(fraction, size_arg, overlay ? overlay->c_str() : nullptr);
                  }),
          py::arg("fraction"), py::arg("size_arg") = ImVec2(-FLT_MIN, 0), py::arg("overlay") = py::none());
    m.def("Bullet", inFrame("Bullet", [] { ImGui::Bullet(); }),
          "draw a small circle + keep the cursor on the same line. advance cursor x position by "
          "GetTreeNodeToLabelSpacing(), same distance that TreeNode() uses");
    // An image has no id, so there is no label to check. The default corners (0,0) and (1,1) show
    // the whole texture, and the default border colour has alpha 0, which draws no border.
    m.def("Image",
          inFrame("Image",
                  [](std::uint64_t user_texture_id, const ImVec2& image_size, const ImVec2& uv0, const ImVec2& uv1,
                     const ImVec4& tint_col, const ImVec4& border_col) {
                      ImGui::Image(textureHandle(user_texture_id), image_size, uv0, uv1, tint_col, border_col);
                  }),
          py::arg("user_texture_id"), py::arg("image_size"), py::arg("uv0") = ImVec2(0, 0),
          py::arg("uv1") = ImVec2(1, 1), py::arg("tint_col") = ImVec4(1, 1, 1, 1),
          py::arg("border_col") = ImVec4(0, 0, 0, 0));
    // No label is given, so the library derives the id from the texture: two buttons with the same
    // texture in one window need PushID() around them to be told apart.
    m.def("ImageButton",
          inFrame("ImageButton",
                  [](std::uint64_t user_texture_id, const ImVec2& image_size, const ImVec2& uv0, const ImVec2& uv1,
                     int frame_padding, const ImVec4& bg_col, const ImVec4& tint_col) {
                      return ImGui::ImageButton(textureHandle(user_texture_id), image_size, uv0, uv1, frame_padding,
                                                bg_col, tint_col);
                  }),
          py::arg("user_texture_id"), py::arg("image_size"), py::arg("uv0") = ImVec2(0, 0),
          py::arg("uv1") = ImVec2(1, 1), py::arg("frame_padding") = -1, py::arg("bg_col") = ImVec4(0, 0, 0, 0),
          py::arg("tint_col") = ImVec4(1, 1, 1, 1),
          "<0 frame_padding uses default frame padding settings. 0 for no padding");
    m.def(
        "BeginCombo",
        [](const std::string& label, const std::string& preview_value, ImGuiComboFlags flags) {
            // Must come first, because checkedLabel() below reads the current context without
            // testing for it.
            requireFrame("BeginCombo");
            // The library asserts when both options that drop a part of the combo are given.
            if ((flags & ImGuiComboFlags_NoArrowButton) != 0 && (flags & ImGuiComboFlags_NoPreview) != 0)
                throw py::value_error("BeginCombo() flags cannot ask for both NoArrowButton and NoPreview");
            // The cast to int joins enumerators that come from two different enums, the public
            // flags and the library's internal ones.
            if ((flags & (static_cast<int>(ImGuiComboFlags_NoPreview) | ImGuiComboFlags_CustomPreview)) != 0 &&
                !preview_value.empty())
                throw py::value_error("BeginCombo() flags ask for no preview text (NoPreview or the library's own "
                                      "CustomPreview): preview_value must be empty");
            const int height = flags & ImGuiComboFlags_HeightMask_;
            // Clearing the lowest set bit leaves something only if two heights were given, as with
            // HeightSmall and HeightLarge together. No height at all passes and leaves the choice
            // to the library.
            if ((height & (height - 1)) != 0)
                throw py::value_error("BeginCombo() flags ask for more than one height (ImGuiComboFlags_Height*)");
            // A closed combo returns here without a scope, so the script must not call EndCombo()
            // for it.
            if (!ImGui::BeginCombo(checkedLabel(label), preview_value.c_str(), flags))
                return false;
            // Recorded only once the library has opened the popup, and before the script can push
            // anything: the stack sizes noted now are the level that later pops and recovery go
            // by.
            openScope(Scope::kCombo);
            return true;
        },
        py::arg("label"), py::arg("preview_value"), py::arg("flags") = 0);
    // Needs no inFrame() wrapper: closeScope() refuses the call unless a combo is the innermost
    // open scope, and only then runs the library's end.
    m.def(
        "EndCombo", [] { closeScope(Scope::kCombo, "EndCombo", [] { ImGui::EndCombo(); }); },
        "only call EndCombo() if BeginCombo() returns true!");
    m.def("Combo",
          inFrame("Combo",
                  [](const std::string& label, int current_item, const std::vector<std::string>& items,
                     int popup_max_height_in_items) {
                      // Kept in a named local so that the pointer array outlives the call below,
                      // which reads the texts for the preview and the open list.
                      const std::vector<const char*> texts = itemTexts(items);
                      // An index outside the list, such as -1, shows an empty preview. An empty
                      // list passes a count of 0, so the array is not read.
                      const bool changed = ImGui::Combo(checkedLabel(label), &current_item, texts.data(),
                                                        itemCount("Combo", texts.size()), popup_max_height_in_items);
                      return std::make_tuple(changed, current_item);
                  }),
          py::arg("label"), py::arg("current_item"), py::arg("items"), py::arg("popup_max_height_in_items") = -1);
    m.def("Combo",
          inFrame("Combo",
                  [](const std::string& label, int current_item, const std::string& items_separated_by_zeros,
                     int popup_max_height_in_items) {
                      // c_str() adds one NUL after the text, so "One\0Two\0" ends in the two that
                      // stop the library's scan. "One\0Two" would end in just one, and the scan
                      // would run past the buffer. An empty string is allowed because its lone NUL
                      // already reads as no items.
                      if (!items_separated_by_zeros.empty() && items_separated_by_zeros.back() != '\0')
                          throw py::value_error("Combo() items_separated_by_zeros must end with a NUL character "
                                                "(\"One\\0Two\\0\")");
                      // The library counts items up to the first empty one, so a doubled NUL in
                      // the middle ends the list there: "One\0\0Two\0" offers only "One".
                      const bool changed = ImGui::Combo(checkedLabel(label), &current_item,
                                                        items_separated_by_zeros.c_str(), popup_max_height_in_items);
                      return std::make_tuple(changed, current_item);
                  }),
          py::arg("label"), py::arg("current_item"), py::arg("items_separated_by_zeros"),
          py::arg("popup_max_height_in_items") = -1,
          "Separate items with \\0 within a string, end item-list with \\0\\0. e.g. \"One\\0Two\\0Three\\0\"");
}

} // namespace Quorvel::ImGuiModule
