// Colour editors, trees and headers, selectables, list boxes, plots and values. Colours are fixed arrays that come
// back as lists; a tree node that opened pushes a scope that TreePop closes. Plot values are a writable array
// (anything with the buffer protocol, such as a numpy array), read in place as 32-bit floats; an array the library
// could not read packed within its own memory is copied into a packed one first, and a stride that would read past
// the values is refused.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>
#include <pybind11/numpy.h>

#include <climits>
#include <string>
#include <vector>

// Makes pybind11 treat this vector as an opaque type in this source, so ListBox takes its items
// through a registered class and not as a converted Python list. It has to stand before the first
// use of the type's caster, and each source that passes the type to Python must agree on it.
PYBIND11_MAKE_OPAQUE(std::vector<std::string>)

namespace Quorvel::ImGuiModule {

namespace {

using OptionalText = std::optional<std::string>;

// The plot values: a writable array of 32-bit floats with at least one dimension, packed in its first count values.
struct PlotValues {
    // May still be strided or have several dimensions; plot() does the repacking, so its data
    // pointer must not be walked as packed before that.
    py::array_t<float> array;
};

} // namespace

} // namespace Quorvel::ImGuiModule

namespace pybind11::detail {

// Lets pybind11 fill a PlotValues parameter straight from a Python argument, so PlotLines and
// PlotHistogram share one acceptance rule: writable, at least one dimension, convertible to 32-bit
// floats.
template <> struct type_caster<Quorvel::ImGuiModule::PlotValues> {
    // Declares the member named value that load() fills, and the type text shown in signatures and
    // argument errors. PlotValues has to stay default constructible for it.
    PYBIND11_TYPE_CASTER(Quorvel::ImGuiModule::PlotValues, const_name("numpy.ndarray[float32]"));
    // Returns false for an argument it won't take, which pybind11 turns into a try of the next
    // overload or a TypeError. The buffer is opened just to learn whether it is writable and how
    // many dimensions it has; the conversion to floats comes last, because it may copy.
    bool load(handle src, bool convert) {
        // Lists and tuples carry no buffer; only arrays are taken.
        if (!PyObject_CheckBuffer(src.ptr()))
            return false;
        Py_buffer view;
        // A read-only exporter such as bytes fails here. Strides are requested so that an array
        // with gaps, such as a slice with a step, isn't turned away; the element type is not asked
        // for.
        if (PyObject_GetBuffer(src.ptr(), &view, PyBUF_WRITABLE | PyBUF_STRIDES) != 0) {
            // The refusal is reported by the return value alone. A Python error left pending would
            // surface later, in a call that has nothing to do with it.
            PyErr_Clear();
            return false;
        }
        // Copied out first, since the view may not be read after its release. The release comes at
        // once because an open view can lock its exporter; a bytearray, for one, can't be resized
        // meanwhile.
        const int dimensions = view.ndim;
        PyBuffer_Release(&view);
        // A zero-dimensional array has no first extent, and plot() takes the number of values from
        // shape(0).
        if (dimensions < 1)
            return false;
        // On a pass without conversion only an array that already holds 32-bit floats is taken.
        // Other element types wait for the converting pass.
        if (!convert && !array_t<float>::check_(src))
            return false;
        // An array of 32-bit floats comes back as the same object, while another element type
        // gives a converted copy: two 64-bit values in 16 bytes become two floats in 8. When no
        // conversion exists, the result is empty and the Python error is already cleared.
        auto array = array_t<float, array::forcecast>::ensure(src);
        if (!array)
            return false;
        value.array = std::move(array);
        return true;
    }
    // The caster interface includes this direction, but a PlotValues is just a parameter in these
    // bindings. It hands out None as a new reference.
    static handle cast(const Quorvel::ImGuiModule::PlotValues&, return_value_policy, handle) { return none().release(); }
};

} // namespace pybind11::detail

namespace Quorvel::ImGuiModule {

namespace {

using Plot = void (*)(const char*, const float*, int, int, const char*, float, float, ImVec2, int);

// Shared body of PlotLines and PlotHistogram: brings the values into C order, settles the stride,
// checks it against the byte size and then makes the library call through the function pointer.
// The caller passes a lambda without captures, since only such a lambda converts to Plot.
void plot(const char* function, Plot call, const std::string& label, PlotValues values, int values_offset,
          const OptionalText& overlay_text, float scale_min, float scale_max, const ImVec2& graph_size, int stride) {
    requireFrame(function);
    py::array_t<float> array = values.array;
    // Tested before the cast below, which would otherwise cut a larger extent down to a wrong int.
    if (array.shape(0) > INT_MAX)
        throw py::value_error(std::string(function) + "() values has more elements than the library can count");
    // Counts the first dimension only. For [[1, 2, 3], [4, 5, 6]] the count is 2: the default
    // stride plots 1 and 2, while a stride of 12 bytes plots 1 and 4.
    const int count = static_cast<int>(array.shape(0));
    // Packed values read from the first element stay inside a C-ordered array; any other layout is copied into one.
    if (!(array.flags() & py::array::c_style))
        array = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(array);
    // -1 stands for the size of one float. This follows the repacking, so four bytes lead to the
    // next value even when the script passed a slice such as a[::2], whose own step was eight.
    if (stride == -1)
        stride = static_cast<int>(sizeof(float));
    // The last value starts at (count - 1) * stride and needs four more bytes. Ten floats fill 40
    // bytes: stride 4 gives 36 + 4 = 40 and passes, stride 8 gives 72 + 4 = 76 and is refused. The
    // product is computed in ssize_t because it can exceed an int. Stride 0 passes and repeats the
    // first value; an empty array skips the size test, but a negative stride is still refused.
    if (stride < 0 || (count > 0 && static_cast<py::ssize_t>(count - 1) * stride + static_cast<py::ssize_t>(sizeof(float)) >
                                        array.nbytes()))
        throw py::value_error(std::string(function) + "() stride " + std::to_string(stride) +
                              " would read past the values");
    // The local array keeps the buffer alive while the library reads it. A null overlay means no
    // text over the graph.
    call(checkedLabel(label), array.data(), count, values_offset, overlay_text ? overlay_text->c_str() : nullptr, scale_min,
         scale_max, graph_size, stride);
}

// Mirrors the library's own rule for pushing: an open node pushes unless NoTreePushOnOpen is set.
// The recorded scopes then match what TreePop has to undo. The flags must be the ones the node was
// drawn with; ImGuiTreeNodeFlags_CollapsingHeader contains the no-push bit, so a node drawn with
// it records nothing.
bool treeOpened(bool open, ImGuiTreeNodeFlags flags) {
    if (open && (flags & ImGuiTreeNodeFlags_NoTreePushOnOpen) == 0)
        openScope(Scope::kTree);
    return open;
}

} // namespace

// Adds the functions to the module. Overloads of one name are tried in the order they are
// registered, so moving a def can change which one a call reaches. Defaults such as ImVec2(0, 0)
// are turned into Python objects while def runs, so the conversion for ImVec2 has to be in place
// before this is called.
void registerTreeListFunctions(py::module_& m) {
    const auto ref = py::return_value_policy::reference;
    (void)ref;

    // The library writes the edited components into the by-value col, so Python sees the change
    // only in the returned list, next to the changed flag. The other colour editors work the same
    // way.
    m.def("ColorEdit3",
          inFrame("ColorEdit3",
                  [](const std::string& label, Fixed<float, 3> col, ImGuiColorEditFlags flags) {
                      // Checked ahead of the library call, because ImGui asserts when flags that
                      // exclude each other, such as two display modes, are combined.
                      checkColorFlags("ColorEdit3", flags);
                      const bool changed = ImGui::ColorEdit3(checkedLabel(label), col.values, flags);
                      return std::make_tuple(changed, toList(col));
                  }),
          py::arg("label"), py::arg("col"), py::arg("flags") = 0);
    m.def("ColorEdit4",
          inFrame("ColorEdit4",
                  [](const std::string& label, Fixed<float, 4> col, ImGuiColorEditFlags flags) {
                      checkColorFlags("ColorEdit4", flags);
                      const bool changed = ImGui::ColorEdit4(checkedLabel(label), col.values, flags);
                      return std::make_tuple(changed, toList(col));
                  }),
          py::arg("label"), py::arg("col"), py::arg("flags") = 0);
    m.def("ColorPicker3",
          inFrame("ColorPicker3",
                  [](const std::string& label, Fixed<float, 3> col, ImGuiColorEditFlags flags) {
                      checkColorFlags("ColorPicker3", flags);
                      const bool changed = ImGui::ColorPicker3(checkedLabel(label), col.values, flags);
                      return std::make_tuple(changed, toList(col));
                  }),
          py::arg("label"), py::arg("col"), py::arg("flags") = 0);
    // The reference colour is optional and only read: given one, the picker shows it as the
    // original to compare with and go back to. It is therefore not part of the result. The pointer
    // leads into the optional parameter, which lives until the call is over.
    m.def("ColorPicker4",
          inFrame("ColorPicker4",
                  [](const std::string& label, Fixed<float, 4> col, ImGuiColorEditFlags flags,
                     std::optional<Fixed<float, 4>> ref_col) {
                      checkColorFlags("ColorPicker4", flags);
                      const bool changed =
                          ImGui::ColorPicker4(checkedLabel(label), col.values, flags, ref_col ? ref_col->values : nullptr);
                      return std::make_tuple(changed, toList(col));
                  }),
          py::arg("label"), py::arg("col"), py::arg("flags") = 0, py::arg("ref_col") = py::none());
    m.def("ColorButton",
          inFrame("ColorButton",
                  [](const std::string& desc_id, const ImVec4& col, ImGuiColorEditFlags flags, const ImVec2& size) {
                      checkColorFlags("ColorButton", flags);
                      return ImGui::ColorButton(checkedLabel(desc_id), col, flags, size);
                  }),
          py::arg("desc_id"), py::arg("col"), py::arg("flags") = 0, py::arg("size") = ImVec2(0, 0),
          "display a color square/button, hover for details, return true when pressed.");
    // Needs a context but no running frame, since the options belong to the context and are
    // normally set at startup.
    m.def("SetColorEditOptions",
          withContext("SetColorEditOptions",
                      [](ImGuiColorEditFlags flags) {
                          checkColorFlags("SetColorEditOptions", flags);
                          ImGui::SetColorEditOptions(flags);
                      }),
          py::arg("flags"),
          "initialize current options (generally on application startup) if you want to select a default format, "
          "picker type, etc. User will be able to change many settings, unless you pass the _NoOptions flag to your "
          "calls.");

    // The plain form draws with no flags, so 0 is passed on and an open node always records its
    // scope.
    m.def("TreeNode", inFrame("TreeNode", [](const std::string& label) {
              return treeOpened(ImGui::TreeNode(checkedLabel(label)), 0);
          }),
          py::arg("label"));
    m.def("TreeNode",
          inFrame("TreeNode",
                  [](const std::string& str_id, const std::string& fmt) {
                      // The text goes in as an argument of "%s" and never as the format itself. A
                      // text like "50%d" would otherwise make the library read an argument that
                      // isn't there.
                      return treeOpened(ImGui::TreeNode(checkedLabel(str_id), "%s", fmt.c_str()), 0);
                  }),
          py::arg("str_id"), py::arg("fmt"),
          "helper variation to easily decorelate the id from the displayed string. Read the FAQ about why and how to "
          "use ID. to align arbitrary text at the same level as a TreeNode() you can use Bullet().");
    m.def("TreeNode",
          inFrame("TreeNode",
                  [](Handle ptr_id, const std::string& fmt) {
                      // The pointer serves only as an identity: ImGui hashes the address into the
                      // ID and doesn't read through it.
                      return treeOpened(ImGui::TreeNode(ptr_id.pointer, "%s", fmt.c_str()), 0);
                  }),
          py::arg("ptr_id"), py::arg("fmt"), "\"");
    m.def("TreeNodeEx", inFrame("TreeNodeEx", [](const std::string& label, ImGuiTreeNodeFlags flags) {
              // The flags go both to the library and to treeOpened(), which has to know whether
              // the library pushed. Passing 0 to the second would record a scope for a
              // NoTreePushOnOpen node, and the later TreePop would have nothing to pop.
              return treeOpened(ImGui::TreeNodeEx(checkedLabel(label), flags), flags);
          }),
          py::arg("label"), py::arg("flags") = 0);
    m.def("TreeNodeEx",
          inFrame("TreeNodeEx",
                  [](const std::string& str_id, ImGuiTreeNodeFlags flags, const std::string& fmt) {
                      return treeOpened(ImGui::TreeNodeEx(checkedLabel(str_id), flags, "%s", fmt.c_str()), flags);
                  }),
          py::arg("str_id"), py::arg("flags"), py::arg("fmt"));
    m.def("TreeNodeEx",
          inFrame("TreeNodeEx",
                  [](Handle ptr_id, ImGuiTreeNodeFlags flags, const std::string& fmt) {
                      return treeOpened(ImGui::TreeNodeEx(ptr_id.pointer, flags, "%s", fmt.c_str()), flags);
                  }),
          py::arg("ptr_id"), py::arg("flags"), py::arg("fmt"));
    m.def("TreePush", inFrame("TreePush", [](const std::string& str_id) {
              ImGui::TreePush(checkedLabel(str_id));
              // Recorded without a condition, unlike a tree node, because TreePush always pushes.
              // It comes after the library call, so an exception from the label check leaves
              // neither a push nor a scope behind.
              openScope(Scope::kTree);
          }),
          py::arg("str_id"),
          "~ Indent()+PushId(). Already called by TreeNode() when returning true, but you can call TreePush/TreePop "
          "yourself if desired.");
    m.def("TreePush", inFrame("TreePush", [](Handle ptr_id) {
              ImGui::TreePush(ptr_id.pointer);
              openScope(Scope::kTree);
          }),
          py::arg("ptr_id"), "\"");
    // One scope kind covers TreeNode, TreeNodeEx and TreePush, so TreePop closes whichever of them
    // came last. The library call is handed to closeScope() as a function and not made here.
    m.def(
        "TreePop", [] { closeScope(Scope::kTree, "TreePop", [] { ImGui::TreePop(); }); },
        "~ Unindent()+PopId()");
    // Computed from the font size and the style alone, so a context is enough. A 13 pixel font
    // with a horizontal padding of 4 gives 13 + 2 * 4 = 21.
    m.def("GetTreeNodeToLabelSpacing",
          withContext("GetTreeNodeToLabelSpacing", [] { return ImGui::GetTreeNodeToLabelSpacing(); }),
          "horizontal distance preceding label when using TreeNode*() or Bullet() == (g.FontSize + "
          "style.FramePadding.x*2) for a regular unframed TreeNode");
    // The visibility form first: a bool would otherwise pass for the int flags of the other form.
    m.def("CollapsingHeader",
          inFrame("CollapsingHeader",
                  [](const std::string& label, StrictBool p_visible, ImGuiTreeNodeFlags flags) {
                      // The library writes false through the pointer when the close button is
                      // clicked, so it gets a local copy that is returned as the second element.
                      // With False passed in, nothing is drawn and the result is (False, False).
                      bool visible = p_visible.value;
                      const bool open = ImGui::CollapsingHeader(checkedLabel(label), &visible, flags);
                      return std::make_tuple(open, visible);
                  }),
          py::arg("label"), py::arg("p_visible"), py::arg("flags") = 0,
          "when 'p_visible != NULL': if '*p_visible==true' display an additional small close button on upper right "
          "of the header which will set the bool to false when clicked, if '*p_visible==false' don't display the "
          "header.");
    m.def("CollapsingHeader",
          inFrame("CollapsingHeader",
                  [](const std::string& label, ImGuiTreeNodeFlags flags) {
                      // Doesn't go through treeOpened(): the library draws headers without a tree
                      // push, so an open header must not be followed by TreePop.
                      return ImGui::CollapsingHeader(checkedLabel(label), flags);
                  }),
          py::arg("label"), py::arg("flags") = 0,
          "if returning 'true' the header is open. doesn't indent nor push on ID stack. user doesn't have to call "
          "TreePop().");
    // The library reads the current window first: outside a frame there is none.
    m.def("SetNextItemOpen",
          inFrame("SetNextItemOpen",
                  [](StrictBool is_open, ImGuiCond cond) {
                      checkCondition("SetNextItemOpen", cond);
                      // A condition of 0 counts as always.
                      ImGui::SetNextItemOpen(is_open, cond);
                  }),
          py::arg("is_open"), py::arg("cond") = 0, "set next TreeNode/CollapsingHeader open state.");

    m.def("Selectable",
          inFrame("Selectable",
                  [](const std::string& label, StrictBool p_selected, ImGuiSelectableFlags flags, const ImVec2& size) {
                      // The library flips this copy when the item is clicked. A click on an
                      // unselected item returns (True, True), a click on a selected one (True,
                      // False), and no click returns the state as it was passed.
                      bool selected = p_selected.value;
                      const bool clicked = ImGui::Selectable(checkedLabel(label), &selected, flags, size);
                      return std::make_tuple(clicked, selected);
                  }),
          py::arg("label"), py::arg("p_selected"), py::arg("flags") = 0, py::arg("size") = ImVec2(0, 0),
          "\"bool* p_selected\" point to the selection state (read-write), as a convenient helper.");
    m.def("IsItemToggledSelection", inFrame("IsItemToggledSelection", [] { return ImGui::IsItemToggledSelection(); }),
          "Was the last item selection toggled? (after Selectable(), TreeNode() etc. We only returns toggle _event_ in "
          "order to handle clipping correctly)");
    m.def(
        "BeginListBox",
        [](const std::string& label, const ImVec2& size) {
            requireFrame("BeginListBox");
            if (!ImGui::BeginListBox(checkedLabel(label), size))
                return false;
            // Recorded only when the library really began the box. On false there is nothing to
            // end, and EndListBox must not be called.
            openScope(Scope::kListBox);
            return true;
        },
        py::arg("label"), py::arg("size") = ImVec2(0, 0), "open a framed scrolling region");
    m.def(
        "EndListBox", [] { closeScope(Scope::kListBox, "EndListBox", [] { ImGui::EndListBox(); }); },
        "only call EndListBox() if BeginListBox() returned true!");
    m.def("ListBox",
          inFrame("ListBox",
                  [](const std::string& label, int current_item, const std::vector<std::string>& items,
                     int height_in_items) {
                      // Holds bare pointers built from items, so items and this vector both have
                      // to live until the library call returns.
                      const std::vector<const char*> texts = stringListTexts(items);
                      if (texts.size() > static_cast<std::size_t>(INT_MAX))
                          throw py::value_error("ListBox() has more items than the library can count");
                      // current_item is a local copy that receives the clicked row. A value that
                      // matches no row, such as -1, just highlights none. A negative height lets
                      // the library show up to seven rows.
                      const bool changed = ImGui::ListBox(checkedLabel(label), &current_item, texts.data(),
                                                          static_cast<int>(texts.size()), height_in_items);
                      return std::make_tuple(changed, current_item);
                  }),
          py::arg("label"), py::arg("current_item"), py::arg("items"), py::arg("height_in_items") = -1);

    m.def(
        "PlotLines",
        [](const std::string& label, PlotValues values, int values_offset, const OptionalText& overlay_text,
           float scale_min, float scale_max, const ImVec2& graph_size, int stride) {
            // The lambda picks the library overload that reads an array, as PlotLines also has one
            // that takes a getter function. No inFrame wrapper is needed, since plot() makes the
            // frame check. A scale left at FLT_MAX is worked out by the library from the values.
            plot("PlotLines", [](const char* l, const float* v, int c, int o, const char* t, float a, float b,
                                 ImVec2 s, int st) { ImGui::PlotLines(l, v, c, o, t, a, b, s, st); },
                 label, std::move(values), values_offset, overlay_text, scale_min, scale_max, graph_size, stride);
        },
        py::arg("label"), py::arg("values"), py::arg("values_offset") = 0, py::arg("overlay_text") = py::none(),
        py::arg("scale_min") = FLT_MAX, py::arg("scale_max") = FLT_MAX, py::arg("graph_size") = ImVec2(0, 0),
        py::arg("stride") = -1);
    m.def(
        "PlotHistogram",
        [](const std::string& label, PlotValues values, int values_offset, const OptionalText& overlay_text,
           float scale_min, float scale_max, const ImVec2& graph_size, int stride) {
            plot("PlotHistogram", [](const char* l, const float* v, int c, int o, const char* t, float a, float b,
                                     ImVec2 s, int st) { ImGui::PlotHistogram(l, v, c, o, t, a, b, s, st); },
                 label, std::move(values), values_offset, overlay_text, scale_min, scale_max, graph_size, stride);
        },
        py::arg("label"), py::arg("values"), py::arg("values_offset") = 0, py::arg("overlay_text") = py::none(),
        py::arg("scale_min") = FLT_MAX, py::arg("scale_max") = FLT_MAX, py::arg("graph_size") = ImVec2(0, 0),
        py::arg("stride") = -1);

    // Stands before the number forms because a Python bool is also an int and would be printed as
    // 1 or 0.
    m.def("Value", inFrame("Value", [](const std::string& prefix, StrictBool b) { ImGui::Value(prefix.c_str(), b.value); }),
          py::arg("prefix"), py::arg("b"));
    m.def("Value", inFrame("Value", [](const std::string& prefix, int v) { ImGui::Value(prefix.c_str(), v); }),
          py::arg("prefix"), py::arg("v"));
    // Reached by whole numbers too large for the int form. 3000000000 doesn't fit a signed 32-bit
    // int but does fit here; 5000000000 fits neither and ends up in the float form.
    m.def("Value", inFrame("Value", [](const std::string& prefix, unsigned int v) { ImGui::Value(prefix.c_str(), v); }),
          py::arg("prefix"), py::arg("v"));
    m.def("Value",
          inFrame("Value",
                  [](const std::string& prefix, float v, const OptionalText& float_format) {
                      // The library builds this text into a printf format and applies it to the
                      // value, so a conversion that doesn't suit a float would misread the
                      // argument. Without one the library uses three decimals: 1.5 appears as
                      // 1.500.
                      if (float_format)
                          checkFormat("Value", *float_format, ImGuiDataType_Float);
                      ImGui::Value(prefix.c_str(), v, float_format ? float_format->c_str() : nullptr);
                  }),
          py::arg("prefix"), py::arg("v"), py::arg("float_format") = py::none());
}

} // namespace Quorvel::ImGuiModule
