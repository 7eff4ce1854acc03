// The parts a draw list is made of: commands, vertices, the command header, channels and the channel splitter.
// A splitter is only ever used with the one draw list it was split for, within the channels it has: the library
// swaps buffers between a list and its channels without checks, and a mismatch would leave a buffer with two owners
// or read past the channels. Assigning a splitter's channels copies each channel's buffers, so that no buffer is
// ever freed twice.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace Quorvel::ImGuiModule {

namespace {

constexpr const char* kPrivate = "(private API)";

// The draw list each splitter in use was split for; a script's splitters are listed from their creation on (the
// one inside a draw list serves that list only, which resets it every frame).
std::unordered_map<const ImDrawListSplitter*, const ImDrawList*>& splitFor() {
    static std::unordered_map<const ImDrawListSplitter*, const ImDrawList*> lists;
    return lists;
}

struct SplitterDeleter {
    void operator()(ImDrawListSplitter* splitter) const {
        splitFor().erase(splitter);
        delete splitter;
    }
};

ImDrawListSplitter* scriptSplitter() {
    auto* splitter = new ImDrawListSplitter();
    splitFor()[splitter] = nullptr;
    return splitter;
}

void checkChannels(const ImDrawListSplitter& splitter, const char* function) {
    if (splitter._Count > 1 &&
        (splitter._Count > splitter._Channels.Size || splitter._Current < 0 || splitter._Current >= splitter._Count))
        throw std::runtime_error(std::string(function) + "() on a splitter whose channels were changed while split");
}

void checkSameList(const ImDrawListSplitter& splitter, const ImDrawList& list, const char* function) {
    if (splitter._Count <= 1)
        return;
    const auto found = splitFor().find(&splitter);
    const ImDrawList* splitList = &splitter == &list._Splitter ? &list : nullptr;
    if (found != splitFor().end())
        splitList = found->second;
    if (splitList != &list)
        throw std::runtime_error(std::string(function) + "() with another draw list than the one split");
}

} // namespace

void splitChannels(ImDrawListSplitter& splitter, ImDrawList& list, int count, const char* function) {
    if (splitter._Current != 0 || splitter._Count > 1)
        throw std::runtime_error(std::string(function) +
                                 "(): nested channel splitting is not supported; merge first, or use another "
                                 "ImDrawListSplitter");
    if (&splitter != &list._Splitter && splitFor().count(&splitter) == 0)
        throw std::runtime_error(std::string(function) +
                                 "(): a draw list's own splitter splits only that list; use an ImDrawListSplitter()");
    // Every channel gets its own buffers at once.
    constexpr int kMaxChannels = 1 << 16;
    if (count < 1 || count > kMaxChannels)
        throw py::value_error(std::string(function) + "() count must be from 1 to " + std::to_string(kMaxChannels));
    requireDrawable(list, function);
    // The new channels start from the list's current clip rectangle and texture.
    if (list._ClipRectStack.Size < 1 || list._TextureIdStack.Size < 1)
        throw std::runtime_error(std::string(function) + "() needs a clip rectangle and a texture pushed on the list");
    splitter.Split(&list, count);
    if (&splitter != &list._Splitter)
        splitFor()[&splitter] = &list;
}

void mergeChannels(ImDrawListSplitter& splitter, ImDrawList& list, const char* function) {
    checkChannels(splitter, function);
    checkSameList(splitter, list, function);
    splitter.Merge(&list);
}

void setCurrentChannel(ImDrawListSplitter& splitter, ImDrawList& list, int index, const char* function) {
    checkChannels(splitter, function);
    checkSameList(splitter, list, function);
    if (index < 0 || index >= std::max(splitter._Count, 1))
        throw py::index_error(std::string(function) + "() channel " + std::to_string(index) + " out of range (" +
                              std::to_string(std::max(splitter._Count, 1)) + " channels)");
    if (splitter._Count <= 1)
        return;
    splitter.SetCurrentChannel(&list, index);
}

void registerDrawRecords(py::module_& m) {
    py::class_<ImDrawCmd> cmd(
        m, "ImDrawCmd",
        "Typically, 1 command = 1 GPU draw call (unless command is a callback)\n"
        "- VtxOffset/IdxOffset: When 'io.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset' is enabled,\n"
        "  those fields allow us to render meshes larger than 64K vertices while keeping 16-bit indices.\n"
        "  Pre-1.71 backends will typically ignore the VtxOffset/IdxOffset fields.\n"
        "- The ClipRect/TextureId/VtxOffset fields must be contiguous as we memcmp() them together (this is asserted "
        "for).");
    cmd.def_readwrite("ClipRect", &ImDrawCmd::ClipRect,
                      "4*4  // Clipping rectangle (x1, y1, x2, y2). Subtract ImDrawData->DisplayPos to get clipping "
                      "rectangle in \"viewport\" coordinates");
    cmd.def_readwrite("VtxOffset", &ImDrawCmd::VtxOffset,
                      "4    // Start offset in vertex buffer. ImGuiBackendFlags_RendererHasVtxOffset: always 0, "
                      "otherwise may be >0 to support meshes larger than 64K vertices with 16-bit indices.");
    cmd.def_readwrite("IdxOffset", &ImDrawCmd::IdxOffset,
                      "4    // Start offset in index buffer. Always equal to sum of ElemCount drawn so far.");
    cmd.def_readwrite("ElemCount", &ImDrawCmd::ElemCount,
                      "4    // Number of indices (multiple of 3) to be rendered as triangles. Vertices are stored in "
                      "the callee ImDrawList's vtx_buffer[] array, indices in idx_buffer[].");
    cmd.def_property(
        "UserCallbackData", [](const ImDrawCmd& c) { return Handle{c.UserCallbackData}; },
        [](ImDrawCmd& c, Handle value) { c.UserCallbackData = value.pointer; },
        "4-8  // The draw callback code can access this.");
    cmd.def(py::init<>(), "Also ensure our padding fields are zeroed");
    cmd.def(
        "GetTexID", [](const ImDrawCmd& c) { return textureId(c.GetTexID()); }, kPrivate);

    py::class_<ImDrawVert> vert(m, "ImDrawVert", "");
    vert.def(py::init([](const ImVec2& pos, const ImVec2& uv, ImU32 col) { return ImDrawVert{pos, uv, col}; }));
    vert.def_readwrite("pos", &ImDrawVert::pos, "");
    vert.def_readwrite("uv", &ImDrawVert::uv, "");
    vert.def_readwrite("col", &ImDrawVert::col, "");

    py::class_<ImDrawCmdHeader> header(m, "ImDrawCmdHeader", "[Internal] For use by ImDrawList");
    header.def(py::init([](const ImVec4& clipRect, std::uint64_t textureId) {
        ImDrawCmdHeader h{};
        h.ClipRect = clipRect;
        h.TextureId = textureHandle(textureId);
        return h;
    }));
    header.def_readwrite("ClipRect", &ImDrawCmdHeader::ClipRect, "");
    header.def_readwrite("VtxOffset", &ImDrawCmdHeader::VtxOffset, "");

    py::class_<ImDrawChannel> channel(m, "ImDrawChannel", "[Internal] For use by ImDrawListSplitter");
    channel.def(py::init([](const ImVector<ImDrawCmd>& commands, const ImVector<ImDrawIdx>& indices) {
        auto* c = new ImDrawChannel();
        assignVector(c->_CmdBuffer, commands);
        assignVector(c->_IdxBuffer, indices);
        return c;
    }));
    vectorProperty(channel, "_CmdBuffer", &ImDrawChannel::_CmdBuffer, "");
    vectorProperty(channel, "_IdxBuffer", &ImDrawChannel::_IdxBuffer, "");

    py::class_<ImDrawListSplitter, std::unique_ptr<ImDrawListSplitter, SplitterDeleter>> splitter(
        m, "ImDrawListSplitter",
        "Split/Merge functions are used to split the draw list into different layers which can be drawn into out of "
        "order.\nThis is used by the Columns/Tables API, so items of each column can be batched together in a same "
        "draw call.");
    splitter.def_property(
        "_Current", [](const ImDrawListSplitter& s) { return s._Current; },
        [](ImDrawListSplitter& s, int value) {
            if (value < 0 || value >= std::max(s._Count, 1))
                throw py::value_error("_Current must name one of the active channels");
            s._Current = value;
        },
        "Current channel number (0)");
    splitter.def_property(
        "_Count", [](const ImDrawListSplitter& s) { return s._Count; },
        [](ImDrawListSplitter& s, int value) {
            if (value < 0 || value > std::max(s._Channels.Size, 1) || s._Current >= std::max(value, 1))
                throw py::value_error("_Count must lie between the current channel and the number of channels");
            s._Count = value;
        },
        "Number of active channels (1+)");
    splitter.def_property(
        "_Channels", [](ImDrawListSplitter& s) -> ImVector<ImDrawChannel>& { return s._Channels; },
        [](ImDrawListSplitter& s, const ImVector<ImDrawChannel>& channels) {
            if (s._Count > 1)
                throw std::runtime_error("_Channels cannot be assigned while the splitter is split: merge first");
            s.ClearFreeMemory();
            s._Channels.resize(channels.Size);
            for (int i = 0; i < channels.Size; ++i) {
                IM_PLACEMENT_NEW(&s._Channels[i]) ImDrawChannel();
                assignVector(s._Channels[i]._CmdBuffer, channels[i]._CmdBuffer);
                assignVector(s._Channels[i]._IdxBuffer, channels[i]._IdxBuffer);
            }
        },
        py::return_value_policy::reference_internal,
        "Draw channels (not resized down so _Count might be < Channels.Size)");
    splitter.def(py::init(&scriptSplitter), kPrivate);
    splitter.def(
        "Clear",
        [](ImDrawListSplitter& s) {
            if (s._Count > 1)
                throw std::runtime_error("ImDrawListSplitter.Clear() while split would lose the channels' drawing: "
                                         "merge first");
            s.Clear();
        },
        "(private API)\n\n Do not clear Channels[] so our allocations are reused next frame");
    splitter.def("ClearFreeMemory", [](ImDrawListSplitter& s) {
        if (s._Count > 1)
            throw std::runtime_error("ImDrawListSplitter.ClearFreeMemory() while split: merge first");
        s.ClearFreeMemory();
    });
    splitter.def(
        "Split",
        [](ImDrawListSplitter& s, ImDrawList& draw_list, int count) {
            splitChannels(s, draw_list, count, "ImDrawListSplitter.Split");
        },
        py::arg("draw_list").none(false), py::arg("count"));
    splitter.def(
        "Merge",
        [](ImDrawListSplitter& s, ImDrawList& draw_list) { mergeChannels(s, draw_list, "ImDrawListSplitter.Merge"); },
        py::arg("draw_list").none(false));
    splitter.def(
        "SetCurrentChannel",
        [](ImDrawListSplitter& s, ImDrawList& draw_list, int channel_idx) {
            setCurrentChannel(s, draw_list, channel_idx, "ImDrawListSplitter.SetCurrentChannel");
        },
        py::arg("draw_list").none(false), py::arg("channel_idx"));
}

} // namespace Quorvel::ImGuiModule
