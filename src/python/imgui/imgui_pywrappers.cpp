// Drag and drop: the library's source and target functions, and payloads that carry one unsigned 64-bit id (the
// script keeps the object the id stands for). The readers give None for a payload that does not hold exactly 8
// bytes, which a native source or the raw SetDragDropPayload may have set, rather than reading past its data.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace Quorvel::ImGuiModule {

namespace {

// The member order matters: the Python constructor below fills the record by position, DataId
// first and then Type. The record owns its text, so it stays valid after the library has cleared
// or replaced the payload it was read from.
struct Payload_PyId {
    std::uint64_t DataId{0};
    std::string Type;
};

ImGuiContext& context() {
    return *ImGui::GetCurrentContext();
}

// Turns a library payload into a record, or None when there is no payload, no data, or a size
// other than 8 bytes. A payload of 4 bytes is refused because the copy would read past its end,
// and one of 16 because it cannot be a single id.
std::optional<Payload_PyId> nativePayloadToPython(const ImGuiPayload* payload) {
    if (payload == nullptr || payload->Data == nullptr || payload->DataSize != static_cast<int>(sizeof(std::uint64_t)))
        return std::nullopt;
    Payload_PyId record;
    // A byte copy works whatever the alignment of the library's buffer, which a cast to a 64-bit
    // pointer would not guarantee.
    std::memcpy(&record.DataId, payload->Data, sizeof record.DataId);
    // strnlen stops at the end of the array, so the read stays inside DataType even if no
    // terminator were found.
    record.Type.assign(payload->DataType, strnlen(payload->DataType, sizeof payload->DataType));
    return record;
}

// Both records have to agree: the drag source must be the innermost open scope, and the library
// must itself be inside a source. Anything begun within the source, such as a menu, therefore has
// to be ended before the payload is set.
void requireSource(const char* function) {
    requireFrame(function);
    if (!innermostScope(Scope::kDragSource) || !context().DragDropWithinSource)
        throw std::runtime_error(std::string(function) +
                                 "() must be called between BeginDragDropSource() and EndDragDropSource()");
}

// The library keeps the type in 32 bytes with its terminator and asserts on a longer one.
void checkPayloadType(const char* function, const std::string& type) {
    // The limit comes from the size of the library's own array, less one byte for the terminator,
    // so it follows that array if it changes. An embedded NUL is refused because c_str() would cut
    // the type short there, and a target asking for the full text would not match.
    if (type.size() >= sizeof(ImGuiPayload::DataType) || type.find('\0') != std::string::npos)
        throw py::value_error(std::string(function) + "() type must be at most " +
                              std::to_string(sizeof(ImGuiPayload::DataType) - 1) + " bytes, without NUL");
}

// Spells out the default: 0 becomes ImGuiCond_Always, which refreshes the payload on each call,
// while ImGuiCond_Once keeps the first one set for the drag. It runs as an argument of the library
// call, so a bad value throws before a payload is touched.
ImGuiCond payloadCond(const char* function, ImGuiCond cond) {
    if (cond == 0)
        return ImGuiCond_Always;
    if (cond != ImGuiCond_Always && cond != ImGuiCond_Once)
        throw py::value_error(std::string(function) + "() cond must be 0, ImGuiCond_Always or ImGuiCond_Once");
    return cond;
}

} // namespace

void registerDragDropFunctions(py::module_& m) {
    m.def(
        "BeginDragDropSource",
        [](ImGuiDragDropFlags flags) {
            requireFrame("BeginDragDropSource");
            // Any open source counts here, not just the innermost scope, since the library follows
            // one drag at a time.
            if (scopeOpen(Scope::kDragSource))
                throw std::runtime_error("BeginDragDropSource() inside a drag source: call EndDragDropSource() first");
            // An external source does not depend on an item, and SourceAllowNullID lets the
            // library make up an id from the item's position. Without either flag the drag is tied
            // to the last item's id, which must not be 0.
            if ((flags & ImGuiDragDropFlags_SourceExtern) == 0 && (flags & ImGuiDragDropFlags_SourceAllowNullID) == 0 &&
                context().LastItemData.ID == 0)
                throw std::runtime_error("BeginDragDropSource() needs a last item with an id (Text() and Image() have "
                                         "none): use ImGuiDragDropFlags_SourceAllowNullID");
            if (!ImGui::BeginDragDropSource(flags))
                return false;
            // Recorded only once the library has said yes. While no drag is under way from this
            // item, the function returns False and the script must leave out EndDragDropSource().
            openScope(Scope::kDragSource);
            return true;
        },
        py::arg("flags") = 0,
        "call after submitting an item which may be dragged. when this return true, you can call "
        "SetDragDropPayload() + EndDragDropSource()");
    m.def(
        "SetDragDropPayload",
        [](const std::string& type, Handle data, std::size_t sz, ImGuiCond cond) {
            requireSource("SetDragDropPayload");
            checkPayloadType("SetDragDropPayload", type);
            // The raw version passes on an address and a length, and the library copies that many
            // bytes during the call. The memory behind data therefore has to hold sz readable
            // bytes, but only until the call returns.
            if (sz == 0)
                throw py::value_error("SetDragDropPayload() sz must be at least 1 for a data pointer");
            return ImGui::SetDragDropPayload(type.c_str(), data.pointer, sz, payloadCond("SetDragDropPayload", cond));
        },
        py::arg("type"), py::arg("data"), py::arg("sz"), py::arg("cond") = 0,
        "type is a user defined string of maximum 32 characters. Strings starting with '_' are reserved for dear imgui "
        "internal types. Data is copied and held by imgui.");
    m.def(
        "EndDragDropSource",
        [] { closeScope(Scope::kDragSource, "EndDragDropSource", [] { ImGui::EndDragDropSource(); }); },
        "only call EndDragDropSource() if BeginDragDropSource() returns true!");
    m.def(
        "BeginDragDropTarget",
        [] {
            requireFrame("BeginDragDropTarget");
            if (scopeOpen(Scope::kDragTarget))
                throw std::runtime_error("BeginDragDropTarget() inside a drop target: call EndDragDropTarget() first");
            if (!ImGui::BeginDragDropTarget())
                return false;
            // As with the source, a scope exists only after a True result, and
            // AcceptDragDropPayload_PyId() relies on finding it.
            openScope(Scope::kDragTarget);
            return true;
        },
        "call after submitting an item that may receive a payload. If this returns true, you can call "
        "AcceptDragDropPayload() + EndDragDropTarget()");
    m.def(
        "EndDragDropTarget",
        [] { closeScope(Scope::kDragTarget, "EndDragDropTarget", [] { ImGui::EndDragDropTarget(); }); },
        "only call EndDragDropTarget() if BeginDragDropTarget() returns true!");
}

void registerPayloadIds(py::module_& m) {
    py::class_<Payload_PyId>(m, "Payload_PyId", "")
        .def(py::init([](std::uint64_t dataId, const std::string& type) { return Payload_PyId{dataId, type}; }))
        .def_readwrite("DataId", &Payload_PyId::DataId,
                       "Stores an id that represents the payload. For example, this could be given by python "
                       "`id(object)`")
        .def_readwrite("Type", &Payload_PyId::Type,
                       "A string representing the type of payload. It cannot exceed 32 characters.");
    m.def(
        "SetDragDropPayload_PyId",
        [](const std::string& type, std::uint64_t dataId, ImGuiCond cond) {
            requireSource("SetDragDropPayload_PyId");
            checkPayloadType("SetDragDropPayload_PyId", type);
            // The address of a local variable is enough because the library copies the bytes at
            // once. The size is the 8 bytes that nativePayloadToPython() insists on when it reads
            // the id back. The result tells whether a target has accepted the payload.
            return ImGui::SetDragDropPayload(type.c_str(), &dataId, sizeof dataId,
                                             payloadCond("SetDragDropPayload_PyId", cond));
        },
        py::arg("type"), py::arg("dataId"), py::arg("cond") = 0,
        "Notes about drag and drop payloads:\n"
        "- The native library's payload functions take a buffer of any size and copy it: any kind of object can\n"
        "  travel from a source to a target by its bytes.\n"
        "- That cannot be reproduced in Python, where objects are not plain bytes.\n"
        "- The Python versions therefore carry one integer id per payload, for example id(object), together with\n"
        "  the payload's type text (at most 31 characters here).\n"
        "- Keep the object the id stands for somewhere else, for example in a dictionary keyed by the id, and look\n"
        "  it up when AcceptDragDropPayload_PyId() delivers the id.\n"
        "- AcceptDragDropPayload_PyId() and GetDragDropPayload_PyId() return a Payload_PyId record, or None.\n"
        "- They return None as well for a payload that does not hold exactly one id (8 bytes), such as one set\n"
        "  by a native drag source.");
    m.def(
        "AcceptDragDropPayload_PyId",
        [](const std::string& type, ImGuiDragDropFlags flags) -> std::optional<Payload_PyId> {
            requireFrame("AcceptDragDropPayload_PyId");
            // As with requireSource(), the scope record and the library's own state are both
            // asked, so a drop target with something still open inside it is refused.
            if (!innermostScope(Scope::kDragTarget) || !context().DragDropWithinTarget)
                throw std::runtime_error("AcceptDragDropPayload_PyId() must be called between BeginDragDropTarget() "
                                         "and EndDragDropTarget()");
            // The library asserts on a drag whose source has not set a payload yet.
            if (context().DragDropPayload.DataFrameCount == -1)
                return std::nullopt;
            // The library returns null for a payload of another type and, unless the flags ask for
            // it earlier, until the mouse button is released. Either way the script gets None and
            // can call again on the next frame.
            return nativePayloadToPython(ImGui::AcceptDragDropPayload(type.c_str(), flags));
        },
        py::arg("type"), py::arg("flags") = 0);
    // Looks at the current payload without accepting it, so it needs a context but no open drop
    // target. With no drag under way the library returns null and the script gets None.
    m.def("GetDragDropPayload_PyId", withContext("GetDragDropPayload_PyId", []() {
              return nativePayloadToPython(ImGui::GetDragDropPayload());
          }));
}

} // namespace Quorvel::ImGuiModule
