// Text filter, text buffer, storage and list clipper. A TextRange made from Python keeps copies of its two texts,
// so its ends never point into strings that are gone; a buffer index is checked; a text end must be None. A list
// clip in progress is kept alive and ended with its window or frame if the script does not end it.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <memory>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

using OptionalText = std::optional<std::string>;
using Pair = ImGuiStorage::ImGuiStoragePair;

// A range over texts of its own: "b\0e\0" in one allocation.
struct TextRange {
    ImGuiTextFilter::ImGuiTextRange range;
    std::unique_ptr<char[]> texts;
};

std::optional<std::string> textAt(const char* position) {
    return position == nullptr ? std::nullopt : std::optional<std::string>(position);
}

ImGuiListClipperData* running(const ImGuiListClipper& clipper) {
    return static_cast<ImGuiListClipperData*>(clipper.TempData);
}

void requireRunning(const ImGuiListClipper& clipper, const char* function) {
    requireFrame(function);
    if (running(clipper) == nullptr)
        throw std::runtime_error(std::string(function) + "() needs a clip begun with ListClipper.Begin()");
}

} // namespace

void registerTextUtilities(py::module_& m) {
    py::class_<ImGuiTextFilter> filter(m, "TextFilter",
                                       "Helper: Parse and apply text filters. In format \"aaaaa[,bbbb][,ccccc]\"");
    py::class_<TextRange> range(filter, "TextRange", "[Internal]");
    range.def_property_readonly("b", [](const TextRange& r) { return textAt(r.range.b); });
    range.def_property_readonly("e", [](const TextRange& r) { return textAt(r.range.e); });
    range.def(py::init<>());
    range.def(py::init([](const std::string& b, const std::string& e) {
        auto r = std::make_unique<TextRange>();
        r->texts = std::make_unique<char[]>(b.size() + e.size() + 2);
        std::memcpy(r->texts.get(), b.c_str(), b.size() + 1);
        std::memcpy(r->texts.get() + b.size() + 1, e.c_str(), e.size() + 1);
        r->range = ImGuiTextFilter::ImGuiTextRange(r->texts.get(), r->texts.get() + b.size() + 1);
        return r;
    }));
    range.def(
        "empty", [](const TextRange& r) { return r.range.empty(); }, "(private API)");
    filter.def(py::init([](const std::string& default_filter) { return new ImGuiTextFilter(default_filter.c_str()); }),
               py::arg("default_filter") = "");
    filter.def("Draw",
               inFrame("TextFilter.Draw", [](ImGuiTextFilter& f, const std::string& label,
                                             float width) { return f.Draw(checkedLabel(label), width); }),
               py::arg("label") = "Filter (inc,-exc)", py::arg("width") = 0.0f, "Helper calling InputText+Build");
    filter.def(
        "PassFilter",
        [](const ImGuiTextFilter& f, const std::string& text, const OptionalText& text_end) {
            refuseTextEnd(text_end, "text_end");
            return f.PassFilter(text.c_str(), nullptr);
        },
        py::arg("text"), py::arg("text_end") = py::none());
    filter.def("Build", &ImGuiTextFilter::Build);
    filter.def("Clear", &ImGuiTextFilter::Clear, "(private API)");
    filter.def("IsActive", &ImGuiTextFilter::IsActive, "(private API)");
    filter.def_readwrite("CountGrep", &ImGuiTextFilter::CountGrep, "");

    py::class_<ImGuiTextBuffer> buffer(m, "TextBuffer", "Helper: Growable text buffer for logging/accumulating text");
    buffer.def_readwrite("Buf", &ImGuiTextBuffer::Buf, "");
    buffer.def(py::init<>());
    buffer.def(
        "__getitem__",
        [](const ImGuiTextBuffer& b, int i) {
            if (i < 0 || i >= b.Buf.Size)
                throw py::index_error("TextBuffer index " + std::to_string(i) + " out of range (" +
                                      std::to_string(b.Buf.Size) + " bytes)");
            const char byte = b.Buf.Data[i];
            PyObject* text = PyUnicode_DecodeUTF8(&byte, 1, "strict");
            if (text == nullptr)
                throw py::error_already_set();
            return py::reinterpret_steal<py::object>(text);
        },
        py::arg("i"), "(private API)");
    buffer.def("size", &ImGuiTextBuffer::size, "(private API)");
    buffer.def("empty", &ImGuiTextBuffer::empty, "(private API)");
    buffer.def("clear", &ImGuiTextBuffer::clear, "(private API)");
    buffer.def(
        "reserve", [](ImGuiTextBuffer& b, int capacity) { b.reserve(capacity); }, py::arg("capacity"), "(private API)");
    buffer.def(
        "append",
        [](ImGuiTextBuffer& b, const std::string& str, const OptionalText& str_end) {
            refuseTextEnd(str_end, "str_end");
            b.append(str.c_str());
        },
        py::arg("str"), py::arg("str_end") = py::none());
    buffer.def(
        "appendf", [](ImGuiTextBuffer& b, const std::string& fmt) { b.appendf("%s", fmt.c_str()); }, py::arg("fmt"));

    py::class_<Pair> pair(m, "StoragePair", "[Internal] Key+Value for ImGuiStorage");
    pair.def_readwrite("key", &Pair::key, "");
    pair.def(py::init<ImGuiID, int>(), py::arg("_key"), py::arg("_val_i"));
    pair.def(py::init<ImGuiID, float>(), py::arg("_key"), py::arg("_val_f"));
    pair.def(py::init([](ImGuiID key, Handle value) { return Pair(key, value.pointer); }), py::arg("_key"),
             py::arg("_val_p"));

    py::class_<ImGuiStorage> storage(m, "Storage", "Helper: Key->Value storage");
    storage.def(py::init<>());
    storage.def("Clear", &ImGuiStorage::Clear, "(private API)");
    storage.def("GetInt", &ImGuiStorage::GetInt, py::arg("key"), py::arg("default_val") = 0);
    storage.def("SetInt", &ImGuiStorage::SetInt, py::arg("key"), py::arg("val"));
    storage.def(
        "GetBool",
        [](const ImGuiStorage& s, ImGuiID key, StrictBool default_val) { return s.GetBool(key, default_val); },
        py::arg("key"), py::arg("default_val") = false);
    storage.def(
        "SetBool", [](ImGuiStorage& s, ImGuiID key, StrictBool val) { s.SetBool(key, val); }, py::arg("key"),
        py::arg("val"));
    storage.def("GetFloat", &ImGuiStorage::GetFloat, py::arg("key"), py::arg("default_val") = 0.0f);
    storage.def("SetFloat", &ImGuiStorage::SetFloat, py::arg("key"), py::arg("val"));
    storage.def(
        "GetVoidPtr", [](const ImGuiStorage& s, ImGuiID key) { return Handle{s.GetVoidPtr(key)}; }, py::arg("key"),
        "default_val is None");
    storage.def(
        "SetVoidPtr", [](ImGuiStorage& s, ImGuiID key, Handle val) { s.SetVoidPtr(key, val.pointer); }, py::arg("key"),
        py::arg("val"));
    storage.def(
        "GetIntRef", [](ImGuiStorage& s, ImGuiID key, int default_val) { return *s.GetIntRef(key, default_val); },
        py::arg("key"), py::arg("default_val") = 0);
    storage.def(
        "GetBoolRef",
        [](ImGuiStorage& s, ImGuiID key, StrictBool default_val) { return *s.GetBoolRef(key, default_val); },
        py::arg("key"), py::arg("default_val") = false);
    storage.def(
        "GetFloatRef", [](ImGuiStorage& s, ImGuiID key, float default_val) { return *s.GetFloatRef(key, default_val); },
        py::arg("key"), py::arg("default_val") = 0.0f);
    storage.def("BuildSortByKey", &ImGuiStorage::BuildSortByKey,
                "For quicker full rebuild of a storage (instead of an incremental one), you may add all your contents "
                "and then sort once.");
    storage.def("SetAllInt", &ImGuiStorage::SetAllInt, py::arg("val"),
                "Use on your own storage if you know only integer are being stored (open/close all tree nodes)");

    py::class_<ImGuiListClipper> clipper(m, "ListClipper", "Helper: Manually clip large list of items.");
    clipper.def_readwrite("DisplayStart", &ImGuiListClipper::DisplayStart,
                          "First item to display, updated by each call to Step()");
    clipper.def_readwrite("DisplayEnd", &ImGuiListClipper::DisplayEnd, "End of items to display (exclusive)");
    clipper.def_readwrite("ItemsCount", &ImGuiListClipper::ItemsCount, "[Internal] Number of items");
    clipper.def_readwrite("ItemsHeight", &ImGuiListClipper::ItemsHeight,
                          "[Internal] Height of item after a first step and item submission can calculate it");
    clipper.def_readwrite("StartPosY", &ImGuiListClipper::StartPosY,
                          "[Internal] Cursor position at the time of Begin() or after table frozen rows are all "
                          "processed");
    // The library keeps the clip's state behind it; a script writing it would send the library astray.
    clipper.def_property_readonly(
        "TempData", [](const ImGuiListClipper& c) { return Handle{c.TempData}; }, "[Internal] Internal data");
    clipper.def(py::init<>());
    clipper.def(
        "Begin",
        [](py::object self, int items_count, float items_height) {
            requireFrame("ListClipper.Begin");
            ImGuiListClipper& c = self.cast<ImGuiListClipper&>();
            if (running(c) != nullptr)
                throw std::runtime_error("ListClipper.Begin() while the clip is running: call End() first");
            c.Begin(items_count, items_height);
            openScope(Scope::kClipper, self);
        },
        py::arg("items_count"), py::arg("items_height") = -1.0f);
    clipper.def(
        "End",
        [](ImGuiListClipper& c) {
            if (running(c) == nullptr) {
                c.End();
                return;
            }
            closeScope(Scope::kClipper, "ListClipper.End", [&c] { c.End(); });
        },
        "Automatically called on the last call of Step() that returns false.");
    clipper.def(
        "Step",
        [](ImGuiListClipper& c) {
            requireRunning(c, "ListClipper.Step");
            const bool more = c.Step();
            if (!more) {
                // The library in use may leave its last step's clip open; end it as the interface promises.
                if (running(c) != nullptr)
                    c.End();
                dropClipperScope(&c);
            }
            return more;
        },
        "Call until it returns false. The DisplayStart/DisplayEnd fields will be set and you can process/draw those "
        "items.");
    const auto include = [](ImGuiListClipper& c, int begin, int end) {
        requireRunning(c, "ListClipper.IncludeItemsByIndex");
        if (c.DisplayStart >= 0)
            throw std::runtime_error("ListClipper items can be included only before the first Step()");
        if (begin > end)
            throw py::value_error("ListClipper.IncludeItemsByIndex() item_begin must not exceed item_end");
        c.ForceDisplayRangeByIndices(begin, end);
    };
    clipper.def(
        "IncludeItemByIndex",
        [include](ImGuiListClipper& c, int item_index) { include(c, item_index, item_index + 1); },
        py::arg("item_index"));
    clipper.def("IncludeItemsByIndex", include, py::arg("item_begin"), py::arg("item_end"),
                "item_end is exclusive e.g. use (42, 42+1) to make item 42 never clipped.");
}

} // namespace Quorvel::ImGuiModule
