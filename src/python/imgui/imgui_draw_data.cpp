// ImDrawData: a frame's draw lists, sizes and display geometry. The list of draw lists crosses as a new vector of
// checked references (the record keeps a bare array, not a vector); its count is read-only, since the library's
// helpers walk that many entries of the array.
#include "python/imgui/imgui_binding.h"

namespace Quorvel::ImGuiModule {

// Registers ImDrawData, the record that lists one frame's draw lists, as a Python class. Its two
// helpers share one path: the checkLists lambda confirms that each listed pointer still belongs to
// a live list, then the library method runs over them. DeIndexAllBuffers adds a pass over the
// indices between those two steps, which must come second because it follows the pointers that
// checkLists has just confirmed. All checking is done before the library changes anything, so a
// refused call leaves the lists as they were.
void registerDrawData(py::module_& m) {
    py::class_<ImDrawData> cls(m, "ImDrawData",
                               "All draw data to render a Dear ImGui frame\n(NB: the style and the naming convention "
                               "here is a little inconsistent, we currently preserve them for backward compatibility "
                               "purpose,\nas this is one of the oldest structure exposed by the library! Basically, "
                               "ImDrawList == CmdList)");
    PythonModule::defFlag(cls, "Valid", &ImDrawData::Valid);
    // Counts as 0 while the array pointer is null, whatever number the record stores. CmdLists
    // below applies the same rule, so both attributes agree on how many lists there are.
    cls.def_property_readonly(
        "CmdListsCount", [](const ImDrawData& d) { return d.CmdLists == nullptr ? 0 : d.CmdListsCount; },
        "Number of ImDrawList* to render");
    cls.def_readwrite("TotalIdxCount", &ImDrawData::TotalIdxCount,
                      "For convenience, sum of all ImDrawList's IdxBuffer.Size");
    cls.def_readwrite("TotalVtxCount", &ImDrawData::TotalVtxCount,
                      "For convenience, sum of all ImDrawList's VtxBuffer.Size");
    // Python takes ownership of the new vector alone, not of the lists its entries refer to.
    // Adding to or removing from the vector has no effect on the record.
    cls.def_property_readonly(
        "CmdLists",
        [](const ImDrawData& d) { return copiedVector(d.CmdLists, d.CmdLists == nullptr ? 0 : d.CmdListsCount); },
        py::return_value_policy::take_ownership,
        "Array of ImDrawList* to render. The ImDrawList are owned by ImGuiContext and only pointed to from here.");
    cls.def_readwrite("DisplayPos", &ImDrawData::DisplayPos,
                      "Top-left position of the viewport to render (== top-left of the orthogonal projection matrix "
                      "to use) (== GetMainViewport()->Pos for the main viewport, == (0.0) in most single-viewport "
                      "applications)");
    cls.def_readwrite("DisplaySize", &ImDrawData::DisplaySize,
                      "Size of the viewport to render (== GetMainViewport()->Size for the main viewport, == "
                      "io.DisplaySize in most single-viewport applications)");
    cls.def_readwrite("FramebufferScale", &ImDrawData::FramebufferScale,
                      "Amount of pixels for each unit of DisplaySize. Based on io.DisplayFramebufferScale. Generally "
                      "(1,1) on normal display, (2,2) on OSX with Retina display.");
    cls.def(py::init<>(), "Functions");
    cls.def("Clear", &ImDrawData::Clear, "(private API)\n\n The ImDrawList are owned by ImGuiContext!");
    // Each listed draw list must still be one of the context's: the record holds bare pointers.
    const auto checkLists = [](const ImDrawData& d, const char* function) {
        // A record without an array has no pointers to check, which is the case for one just made
        // from Python.
        if (d.CmdLists == nullptr)
            return;
        for (int i = 0; i < d.CmdListsCount; ++i)
            if (!contextDrawList(d.CmdLists[i]))
                throw std::runtime_error(std::string("ImDrawData.") + function + "(): draw list " + std::to_string(i) +
                                         " no longer exists");
    };
    cls.def(
        "DeIndexAllBuffers",
        [checkLists](ImDrawData& d) {
            checkLists(d, "DeIndexAllBuffers");
            // The library looks each index up in its list's vertices without a check.
            for (int i = 0; d.CmdLists != nullptr && i < d.CmdListsCount; ++i) {
                const ImDrawList& list = *d.CmdLists[i];
                // Indices count from zero, so a list with 4 vertices may hold 0 to 3 and an index
                // of 4 is refused. The loop covers every list before the conversion starts;
                // otherwise an error in the second list would come after the first had been
                // converted.
                for (const ImDrawIdx index : list.IdxBuffer)
                    if (index >= list.VtxBuffer.Size)
                        throw std::runtime_error("ImDrawData.DeIndexAllBuffers(): draw list " + std::to_string(i) +
                                                 " holds an index past its vertices");
            }
            d.DeIndexAllBuffers();
        },
        "Helper to convert all buffers from indexed to non-indexed, in case you cannot render indexed. Note: this is "
        "slow and most likely a waste of resources. Always prefer indexed rendering!");
    cls.def(
        "ScaleClipRects",
        [checkLists](ImDrawData& d, const ImVec2& fb_scale) {
            // Scaling writes to the commands inside each list, so a pointer to a list that was
            // freed has to be caught before the library follows it. The scale itself is passed on
            // as given.
            checkLists(d, "ScaleClipRects");
            d.ScaleClipRects(fb_scale);
        },
        py::arg("fb_scale"),
        "Helper to scale the ClipRect field of each ImDrawCmd. Use if your final output buffer is at a different "
        "scale than Dear ImGui expects, or if there is a difference between your window resolution and framebuffer "
        "resolution.");
}

} // namespace Quorvel::ImGuiModule
