// ImDrawList: the library's drawing calls on a checked reference (a list whose frame is over, or which its owner
// freed, raises RuntimeError), with the module's additions: polygons from tuples of points, the buffer sizes and
// FadeVerts. Where the library would assert, or read or write outside its buffers, the call is refused instead:
// drawing into a list that has no command, popping a clip rectangle the script did not push, writing primitives
// past what PrimReserve made room for, resetting a list the GUI context owns. The write positions are read-only
// and read as copies of what they point at; at the end of its buffer one gives None rather than what lies past it.
#include "python/imgui/imgui_binding.h"

#include <imgui/imgui_internal.h>

#include <climits>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace Quorvel::ImGuiModule {

namespace {

// Registers ImDrawList in two steps: registerDrawList makes the class and
// registerDrawListAdditions extends the one it finds in the module. A drawing call goes through
// the wrapper made by drawing(), which checks the list and its path, then through the argument
// checks in its own lambda, and reaches the library last, so a refusal comes before the list is
// changed. Some calls, PathClear and _ResetForNewFrame among them, do without the wrapper because
// they bring a refused list back into use. Clip push counts and point buffers are static state
// shared by all lists.
constexpr const char* kPrivate = "(private API)";
// The points of one primitive: the library strokes and fills through working arrays on the call stack, up to 40
// bytes a point, so a path that holds more than these points takes no more drawing, and a call adds at most so
// many segments to it: together some four megabytes, half of what a thread's stack usually has.
constexpr int kMaxSegments = 1 << 15;
// At both limits the working arrays come to (65536 + 32768) points of 40 bytes, or 3,932,160
// bytes. Raising either constant raises the stack need in proportion. This one also limits the
// number of points taken from a tuple.
constexpr int kMaxPathPoints = 1 << 16;
// A radius reaches the library's table of segment counts through its integer part, which must exist.
constexpr float kMaxRadius = 1e9f;
using OptionalText = std::optional<std::string>;

// Clip rectangles a script pushed on the lists of the GUI context, per list, in the current frame: a script pops
// only what it pushed, so that the window's own clip rectangles stay for its End.
struct ClipPushes {
    // Compared with the current context and not followed, so it does no harm that the context it
    // names may have been destroyed.
    const void* context{nullptr};
    // No real frame has the number -1, so the first call finds a mismatch and starts the counts
    // afresh.
    int frame{-1};
    // The key is the list's address. Entries are dropped at the first lookup in a new frame, so a
    // count does not carry over to a later frame, where the library has started its clip stacks
    // again.
    std::unordered_map<const ImDrawList*, int> counts;
};

} // namespace

// Returns the count by reference so that the callers can raise or lower it in place. A list not
// seen before in this frame gets an entry of 0. The reference survives the adding of other lists,
// as references into an unordered_map do, but not the clearing below, so it should be used at once
// and not kept. A current context is required, since the frame number is read from it.
int& scriptClipPushes(const ImDrawList& list) {
    static ClipPushes pushes;
    // Either change makes the counts stale. If a script pushes twice in frame 10 and does not pop,
    // the first lookup in frame 11 clears the map and the list counts from 0 again.
    if (pushes.context != ImGui::GetCurrentContext() || pushes.frame != ImGui::GetFrameCount()) {
        pushes.counts.clear();
        pushes.context = ImGui::GetCurrentContext();
        pushes.frame = ImGui::GetFrameCount();
    }
    return pushes.counts[&list];
}

namespace {

// Room left after a write position in its buffer; -1 when the position is not inside the buffer.
template <class T> long long room(const T* position, const ImVector<T>& buffer) {
    // A position exactly at the end counts as inside and gives 0, as it is where the write
    // position rests when all reserved space is used. With 10 elements and a position at element 6
    // the result is 4. The null tests come first so that only real addresses are compared.
    if (position == nullptr || buffer.Data == nullptr || position < buffer.Data || position > buffer.Data + buffer.Size)
        return -1;
    return buffer.Data + buffer.Size - position;
}

// Compares the room in both buffers with what one primitive writes. PrimReserve grows a buffer's
// size and leaves the write position at the old end, so the distance to the new end is what is
// still unwritten. A position outside its buffer gives -1, which is below 0, and so is refused
// even for a call that writes nothing to that buffer. Vertices come before indices here, the
// reverse of PrimReserve.
void requireRoom(const ImDrawList& list, int vertices, int indices, const char* function) {
    if (room(list._VtxWritePtr, list.VtxBuffer) < vertices || room(list._IdxWritePtr, list.IdxBuffer) < indices)
        throw std::runtime_error(std::string("ImDrawList.") + function + "() needs room for " +
                                 std::to_string(vertices) + " vertices and " + std::to_string(indices) +
                                 " indices: call PrimReserve() first");
}

// The library asserts that text is drawn with the font texture the list has current.
void requireFontTexture(const ImDrawList& list, const ImFont* font, ImU32 col, const std::string& text) {
    // Text that the library would not draw needs no font: a colour such as 0x00FFFFFF with zero
    // alpha, an empty string, or one that starts with a zero byte, since the library receives it
    // as a zero-terminated string.
    if ((col & IM_COL32_A_MASK) == 0 || text.empty() || text[0] == '\0')
        return;
    // The three tests build on each other: the font must exist before its atlas is read, and the
    // atlas before its texture.
    if (font == nullptr)
        throw std::runtime_error("ImDrawList.AddText() needs a font: the list has none before the first frame");
    if (font->ContainerAtlas == nullptr)
        throw std::runtime_error("ImDrawList.AddText() needs a font of an atlas");
    // The comparison is with the texture in the list's command header, the one that new primitives
    // will use. A font from another atlas fits if that atlas's texture is the current one.
    if (font->ContainerAtlas->TexID != list._CmdHeader.TextureId)
        throw std::runtime_error("ImDrawList.AddText() with a font whose texture is not the list's current one");
}

// A path of exactly 65536 points still passes and 65537 is refused. The check runs before a
// drawing call and not as points are added, so a path may grow past the limit and the next drawing
// call reports it.
void requirePathWithinBound(const ImDrawList& list, const char* function) {
    if (list._Path.Size > kMaxPathPoints)
        throw std::runtime_error(std::string("ImDrawList.") + function + "(): the path holds " +
                                 std::to_string(list._Path.Size) + " points, more than the " +
                                 std::to_string(kMaxPathPoints) + " one primitive takes: PathClear() it");
}

template <class F, class R, class... A>
auto drawingCall(const char* name, F function, R (F::*)(ImDrawList&, A...) const) {
    // Naming R and A in the signature gives pybind11 a callable with the lambda's exact argument
    // types, from which it builds the conversions. This requires a lambda with one non-template,
    // const call operator; a generic or mutable one does not match. The name is kept as a bare
    // pointer, so it must be a string literal or live equally long.
    return [name, function](ImDrawList& list, A... arguments) -> R {
        // This test runs first because the wrapped lambdas depend on it: some read the list's last
        // command and AddText follows _Data without testing either again.
        requireDrawable(list, name);
        requirePathWithinBound(list, name);
        return function(list, std::forward<A>(arguments)...);
    };
}
// The call, refused (RuntimeError) on a list that cannot take drawing.
template <class F> auto drawing(const char* name, F function) {
    // Passing the call operator's address lets the compiler deduce the result and argument types,
    // so a caller writes only the method's name and the lambda.
    return drawingCall(name, function, &F::operator());
}

// Guards the two calls that throw away a list's contents. A list of the context is refused because
// the GUI is still filling it. A split list is refused because part of its commands and indices
// then lie in the splitter's channels and not in the list.
void requireOwnList(const ImDrawList& list, const char* function) {
    if (contextDrawList(&list))
        throw std::runtime_error(std::string("ImDrawList.") + function +
                                 "() on a list of the GUI context, which resets its lists itself");
    // An unsplit list has a count of 0 or 1, so more than 1 means that a split has not been merged
    // yet.
    if (list._Splitter._Count > 1)
        throw std::runtime_error(std::string("ImDrawList.") + function + "() while its channels are split");
}

// The point buffer of one tuple method: grown, never shrunk, for as long as the process lives.
template <int Tag> std::vector<ImVec2>& pointBuffer() {
    // Each Tag value gets a vector of its own, 0 for AddConvexPolyFilled and 2 for AddPolyline, so
    // neither call overwrites the other's points. Keeping it static avoids an allocation for each
    // call once it has grown.
    static std::vector<ImVec2> points;
    return points;
}

// The first num_points items of the tuple as points. A negative count is refused as the standard library refuses
// such a size (ValueError); a count above the items given is refused rather than read past them.
template <int Tag> const ImVec2* tuplePoints(const py::tuple& points, int num_points) {
    // The pointer returned at the end leads into this shared buffer. It holds until the next call
    // with the same Tag, so it must be used up by the drawing call it was made for.
    std::vector<ImVec2>& buffer = pointBuffer<Tag>();
    // Has to come before the cast to size_t further down, where -1 would turn into a huge number
    // and be reported as too many points.
    if (num_points < 0)
        throw std::length_error("vector::_M_default_append");
    if (num_points > kMaxPathPoints)
        throw py::value_error("num_points must be at most " + std::to_string(kMaxPathPoints));
    if (static_cast<std::size_t>(num_points) > points.size())
        throw py::value_error("num_points " + std::to_string(num_points) + " exceeds the " +
                              std::to_string(points.size()) + " points given");
    // Resizing to the requested count drops what an earlier, longer call left behind. With five
    // points given and num_points 3, the buffer holds the first three and the other two are not
    // looked at.
    buffer.resize(static_cast<std::size_t>(num_points));
    for (int i = 0; i < num_points; ++i) {
        py::handle item = points[static_cast<std::size_t>(i)];
        // Tested separately so that the error names the position of the offending point.
        if (item.is_none())
            throw py::type_error("incompatible function arguments: point " + std::to_string(i) + " is None");
        // The cast raises for an item that does not convert to a point. Nothing has been drawn by
        // then, since the whole tuple is converted before the library is called.
        buffer[static_cast<std::size_t>(i)] = item.cast<ImVec2>();
    }
    // For zero points this may be a null pointer. The library returns early when it has too few
    // points to form a shape and does not read it.
    return buffer.data();
}

// The library asserts on the low four bits of rounded-corner flags, except in the legacy forms it still maps (~0
// and 1 to 15).
void checkCornerFlags(ImDrawFlags flags, const char* function) {
    // 0xF0 passes because its low four bits are clear, and 0x0F passes as a legacy form. 0x11 is
    // refused: it is above 0x0F and still has a low bit set. The value ~0 needs its own test since
    // all its bits are set.
    if (flags == ~0 || (flags >= 0x01 && flags <= 0x0F) || (flags & 0x0F) == 0)
        return;
    throw py::value_error(std::string("ImDrawList.") + function +
                          "() flags hold bits that are no rounded-corner flags (ImDrawFlags_RoundCorners*)");
}

// Limits the upper end alone: 32768 passes and 32769 does not. Zero has to pass because it is the
// default of calls such as AddCircle, where it asks the library to choose the count from the
// radius.
void checkSegments(int num_segments, const char* function) {
    if (num_segments > kMaxSegments)
        throw py::value_error(std::string("ImDrawList.") + function + "() num_segments must be at most " +
                              std::to_string(kMaxSegments));
}

// Tests the size and not the sign, so negative radii pass down to -1e9. NaN and infinity have no
// integer part and fail the first test. The limit fits a 32-bit int, whose largest value is about
// 2.1e9. The name argument lets the message speak of a rounding instead of a radius.
void checkRadius(float radius, const char* function, const char* name = "radius") {
    if (!std::isfinite(radius) || std::fabs(radius) > kMaxRadius)
        throw py::value_error(std::string("ImDrawList.") + function + "() " + name +
                              " must be finite and at most 1e9 in size");
}

// The rounding of a rectangle becomes the radius of its corner arcs, cut to the rectangle's size: a corner that is
// not finite gives an arc that is not either.
void checkRoundedRect(ImVec2 a, ImVec2 b, float rounding, const char* function) {
    // The rounding is checked even when it is zero or negative, so NaN is refused before the
    // comparison below, which NaN would make false. The corners matter only for a positive
    // rounding; without one no arc is built from them.
    checkRadius(rounding, function, "rounding");
    if (rounding > 0.0f && !(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
        throw py::value_error(std::string("ImDrawList.") + function + "() corners of a rounded rectangle must be finite");
}

// The library's quadratic and cubic curves start from the path's last point.
void requirePathPoint(const ImDrawList& list, const char* function) {
    // The curve calls read the last element of _Path as their start point, and an empty path has
    // none. This happens after PathClear and also after a fill or stroke, which empties the path.
    if (list._Path.Size < 1)
        throw std::runtime_error(std::string("ImDrawList.") + function +
                                 "() continues the path from its last point: begin it with PathLineTo() first");
}

// Gives None for a null pointer and otherwise raises TypeError, worded like pybind11's own message
// for a type it cannot convert. The type named there has no Python class that a value could be
// returned as.
py::object noSharedData(const ImDrawList& list) {
    if (list._Data == nullptr)
        return py::none();
    throw py::type_error("Unable to convert function return value to a Python type! The signature was\n\t(self: "
                         "imgui.ImDrawList) -> ImDrawListSharedData");
}

} // namespace

// Lies outside the unnamed namespace, so other source files can call it too. The function name is
// printed as given, without the class name that the other checks here put in front. A list that
// was cleared has no commands; one without shared data lacks the font and tables that drawing
// reads.
void requireDrawable(const ImDrawList& list, const char* function) {
    if (list.CmdBuffer.Size < 1 || list._Data == nullptr)
        throw std::runtime_error(std::string(function) +
                                 "(): the draw list holds no command to draw into (it was cleared); "
                                 "_ResetForNewFrame() starts it again");
}

// The Python class stands for DrawListRef, a reference that is checked on use, and not for
// ImDrawList itself. For this reason fields are bound through lambdas that take an ImDrawList&,
// and not through plain member pointers: the argument conversion is where a list that is gone
// raises. New members should follow the same form.
void registerDrawList(py::module_& m) {
    py::class_<DrawListRef> cls(
        m, "ImDrawList",
        "Draw command list\n"
        "This is the low-level list of polygons that ImGui:: functions are filling. At the end of the frame,\n"
        "all command lists are passed to your ImGuiIO::RenderDrawListFn function for rendering.\n"
        "Each dear imgui window contains its own ImDrawList. You can use ImGui::GetWindowDrawList() to\n"
        "access the current window draw list and draw custom primitives.\n"
        "You can interleave normal ImGui:: calls and adding primitives to the current draw list.\n"
        "In single viewport mode, top-left is == GetMainViewport()->Pos (generally 0,0), bottom-right is == "
        "GetMainViewport()->Pos+Size (generally io.DisplaySize).\n"
        "You are totally free to apply whatever transformation matrix to want to the data (depending on the use of "
        "the transformation you may want to apply it to ClipRect as well!)\n"
        "Important: Primitives are always added to the list and not culled (culling is done at higher-level by "
        "ImGui:: functions), if you use this API a lot consider coarse culling your drawn objects.");
    // Ties the returned vector to the Python list object, which stays alive for as long as a
    // script holds the vector.
    const auto inner = py::return_value_policy::reference_internal;

    vectorProperty(cls, "CmdBuffer", &ImDrawList::CmdBuffer,
                   "Draw commands. Typically 1 command = 1 GPU draw call, unless the command is a callback.");
    // The write positions follow an assigned buffer to its end.
    cls.def_property(
        "IdxBuffer", [](ImDrawList& d) -> ImVector<ImDrawIdx>& { return d.IdxBuffer; },
        [](ImDrawList& d, const ImVector<ImDrawIdx>& v) {
            assignVector(d.IdxBuffer, v);
            // Must follow the assignment, which may move the buffer. After six indices are
            // assigned the position is Data + 6, so there is no room left, _IdxWritePtr reads as
            // None and the Prim calls need a new PrimReserve.
            d._IdxWritePtr = d.IdxBuffer.Data + d.IdxBuffer.Size;
        },
        inner, "Index buffer. Each command consume ImDrawCmd::ElemCount of those");
    cls.def_property(
        "VtxBuffer", [](ImDrawList& d) -> ImVector<ImDrawVert>& { return d.VtxBuffer; },
        [](ImDrawList& d, const ImVector<ImDrawVert>& v) {
            assignVector(d.VtxBuffer, v);
            // Same rule as for the indices: the old position could point into memory that the
            // assignment released, so it is computed anew from the buffer as it is now.
            d._VtxWritePtr = d.VtxBuffer.Data + d.VtxBuffer.Size;
        },
        inner, "Vertex buffer.");
    cls.def_property(
        "Flags", [](ImDrawList& d) { return d.Flags; }, [](ImDrawList& d, ImDrawListFlags v) { d.Flags = v; },
        "Flags, you may poke into these to adjust anti-aliasing settings per-primitive.");
    cls.def_property(
        "_VtxCurrentIdx", [](ImDrawList& d) { return d._VtxCurrentIdx; },
        [](ImDrawList& d, unsigned int v) { d._VtxCurrentIdx = v; },
        "[Internal] generally == VtxBuffer.Size unless we are past 64K vertices, in which case this gets reset to "
        "0.");
    // The setter accepts any object as a bare handle, so that every assignment reaches the
    // explanation instead of failing on argument types.
    cls.def_property(
        "_Data", [](ImDrawList& d) { return noSharedData(d); },
        [](ImDrawList&, py::handle) {
            throw py::type_error("ImDrawList._Data cannot be assigned: the shared draw data has no Python class");
        },
        "Pointer to shared draw data (you can use ImGui::GetDrawListSharedData() to get the one from current ImGui "
        "context)");
    cls.def_property_readonly(
        "_VtxWritePtr",
        // A copy: the buffer moves when it grows, and a reference into it would then point at freed memory.
        [](ImDrawList& d) -> std::optional<ImDrawVert> {
            // More than 0 is required, not merely 0: a position at the end is valid to hold but
            // has no element behind it to copy.
            if (room(d._VtxWritePtr, d.VtxBuffer) > 0)
                return *d._VtxWritePtr;
            return std::nullopt;
        },
        "[Internal] point within VtxBuffer.Data after each add command (to avoid using the ImVector<> operators too "
        "much)");
    cls.def_property_readonly(
        "_IdxWritePtr",
        [](ImDrawList& d) -> std::optional<ImDrawIdx> {
            if (room(d._IdxWritePtr, d.IdxBuffer) > 0)
                return *d._IdxWritePtr;
            return std::nullopt;
        },
        "[Internal] point within IdxBuffer.Data after each add command (to avoid using the ImVector<> operators too "
        "much)");
    vectorProperty(cls, "_Path", &ImDrawList::_Path, "[Internal] current path building");
    // The header and the splitter lie inside the list: in place under it, so that they raise once it is gone.
    acceptPlaced<ImDrawCmdHeader>();
    cls.def_property(
        "_CmdHeader",
        [](py::object self) {
            // Takes the Python object itself and not an ImDrawList&, because the place of the
            // header is recorded relative to that object. liveDrawList resolves the reference
            // first, so asking a dead list for its header raises here.
            return placedStructure(fieldPlace(self, &liveDrawList(self.cast<const DrawListRef&>())._CmdHeader),
                                   py::type::of<ImDrawCmdHeader>());
        },
        [](ImDrawList& d, const ImDrawCmdHeader& v) { d._CmdHeader = v; },
        "[Internal] template of active commands. Fields should match those of CmdBuffer.back().");
    cls.def_property_readonly(
        "_Splitter",
        [](py::object self) {
            // Same arrangement as for _CmdHeader, but without a setter: the splitter holds channel
            // buffers that belong to this list.
            return placedStructure(fieldPlace(self, &liveDrawList(self.cast<const DrawListRef&>())._Splitter),
                                   py::type::of<ImDrawListSplitter>());
        },
        "[Internal] for channels api (note: prefer using your own persistent instance of ImDrawListSplitter!)");
    cls.def_property_readonly(
        "_ClipRectStack", [](ImDrawList& d) -> ImVector<ImVec4>& { return d._ClipRectStack; }, inner, "[Internal]");
    cls.def_property(
        "_FringeScale", [](ImDrawList& d) { return d._FringeScale; },
        [](ImDrawList& d, float v) { d._FringeScale = v; },
        "[Internal] anti-alias fringe is scaled by this value, this helps to keep things sharp while zooming at "
        "vertex buffer content");
    // Returns a copy of the name, or None for a list without one, so the string stays usable after
    // the owner is gone.
    cls.def_property_readonly(
        "_OwnerName",
        [](ImDrawList& d) { return d._OwnerName == nullptr ? std::nullopt : std::optional<std::string>(d._OwnerName); },
        "Pointer to owner window's name for debugging");

    // The constructor is registered so that a call gives a clear message. Python's lists come from
    // the library's own, and this path makes none.
    cls.def(py::init([](const ImDrawListSharedData*) -> DrawListRef {
                throw py::type_error("ImDrawList() cannot be made from Python");
            }),
            py::arg("shared_data").none(false),
            "If you want to create ImDrawList instances, pass them ImGui::GetDrawListSharedData() or create and use "
            "your own ImDrawListSharedData (so you can use ImDrawList without ImGui)");

    cls.def(
        "PushClipRect",
        drawing("PushClipRect",
                [](ImDrawList& d, ImVec2 clip_rect_min, ImVec2 clip_rect_max, StrictBool intersect) {
                    d.PushClipRect(clip_rect_min, clip_rect_max, intersect);
                    // Counted after the push, so a push that is refused leaves the count alone.
                    // The list's own clip stack cannot serve as the count, as it also holds the
                    // rectangles that the window pushed.
                    ++scriptClipPushes(d);
                }),
        py::arg("clip_rect_min"), py::arg("clip_rect_max"), py::arg("intersect_with_current_clip_rect") = false,
        "Render-level scissoring. This is passed down to your render function but not used for CPU-side coarse "
        "clipping. Prefer using higher-level ImGui::PushClipRect() to affect logic (hit-testing and widget culling)");
    cls.def("PushClipRectFullScreen", drawing("PushClipRectFullScreen", [](ImDrawList& d) {
                d.PushClipRectFullScreen();
                ++scriptClipPushes(d);
            }));
    cls.def("PopClipRect", drawing("PopClipRect", [](ImDrawList& d) {
                // The two kinds of list follow different limits. A list outside the context may be
                // popped until its stack is empty. For a context list the script's own count
                // decides: if the window pushed two rectangles and the script one, the first pop
                // succeeds and the second raises although the stack still holds two.
                const bool ownList = !contextDrawList(&d);
                int& pushed = scriptClipPushes(d);
                if (ownList ? d._ClipRectStack.Size < 1 : pushed < 1)
                    throw std::runtime_error("ImDrawList.PopClipRect() without a matching PushClipRect()");
                d.PopClipRect();
                // Lowered after the pop has succeeded, through the reference taken above. Lists
                // outside the context skip this, as their count is not consulted.
                if (!ownList)
                    --pushed;
            }));
    // Shared by the two getters below. The library reads the last rectangle on the stack without
    // testing for an empty one, so the test has to be made here.
    const auto clipCorner = [](const ImDrawList& d, bool max) {
        if (d._ClipRectStack.Size < 1)
            throw std::runtime_error("the draw list has no clip rectangle pushed");
        return max ? d.GetClipRectMax() : d.GetClipRectMin();
    };
    cls.def(
        "GetClipRectMin", [clipCorner](ImDrawList& d) { return clipCorner(d, false); }, kPrivate);
    cls.def(
        "GetClipRectMax", [clipCorner](ImDrawList& d) { return clipCorner(d, true); }, kPrivate);

    cls.def("AddLine",
            drawing("AddLine", [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImU32 col,
                                  float thickness) { d.AddLine(p1, p2, col, thickness); }),
            py::arg("p1"), py::arg("p2"), py::arg("col"), py::arg("thickness") = 1.0f);
    // Python takes thickness before flags, while the library's function takes flags before
    // thickness. The lambda swaps them; as both are numbers, passing them in the wrong order would
    // compile without an error.
    cls.def("AddRect",
            drawing("AddRect",
                    [](ImDrawList& d, ImVec2 p_min, ImVec2 p_max, ImU32 col, float rounding, float thickness,
                       ImDrawFlags flags) {
                        checkCornerFlags(flags, "AddRect");
                        checkRoundedRect(p_min, p_max, rounding, "AddRect");
                        d.AddRect(p_min, p_max, col, rounding, flags, thickness);
                    }),
            py::arg("p_min"), py::arg("p_max"), py::arg("col"), py::arg("rounding") = 0.0f, py::arg("thickness") = 1.0f,
            py::arg("flags") = 0, "a: upper-left, b: lower-right (== upper-left + size)");
    cls.def("AddRectFilled",
            drawing("AddRectFilled",
                    [](ImDrawList& d, ImVec2 p_min, ImVec2 p_max, ImU32 col, float rounding, ImDrawFlags flags) {
                        checkCornerFlags(flags, "AddRectFilled");
                        checkRoundedRect(p_min, p_max, rounding, "AddRectFilled");
                        d.AddRectFilled(p_min, p_max, col, rounding, flags);
                    }),
            py::arg("p_min"), py::arg("p_max"), py::arg("col"), py::arg("rounding") = 0.0f, py::arg("flags") = 0,
            "a: upper-left, b: lower-right (== upper-left + size)");
    // Colours run clockwise from the upper left corner. With no rounding and no flags there is
    // nothing for the corner checks to do.
    cls.def("AddRectFilledMultiColor",
            drawing("AddRectFilledMultiColor",
                    [](ImDrawList& d, ImVec2 p_min, ImVec2 p_max, ImU32 col_upr_left, ImU32 col_upr_right,
                       ImU32 col_bot_right, ImU32 col_bot_left) {
                        d.AddRectFilledMultiColor(p_min, p_max, col_upr_left, col_upr_right, col_bot_right,
                                                  col_bot_left);
                    }),
            py::arg("p_min"), py::arg("p_max"), py::arg("col_upr_left"), py::arg("col_upr_right"),
            py::arg("col_bot_right"), py::arg("col_bot_left"));
    cls.def("AddQuad",
            drawing("AddQuad", [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImVec2 p4, ImU32 col,
                                  float thickness) { d.AddQuad(p1, p2, p3, p4, col, thickness); }),
            py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("p4"), py::arg("col"), py::arg("thickness") = 1.0f);
    cls.def("AddQuadFilled",
            drawing("AddQuadFilled", [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImVec2 p4,
                                        ImU32 col) { d.AddQuadFilled(p1, p2, p3, p4, col); }),
            py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("p4"), py::arg("col"));
    cls.def("AddTriangle",
            drawing("AddTriangle", [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImU32 col,
                                      float thickness) { d.AddTriangle(p1, p2, p3, col, thickness); }),
            py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("col"), py::arg("thickness") = 1.0f);
    cls.def("AddTriangleFilled",
            drawing("AddTriangleFilled", [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImVec2 p3,
                                            ImU32 col) { d.AddTriangleFilled(p1, p2, p3, col); }),
            py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("col"));
    // The radius is checked first because a num_segments of 0 makes the library derive the count
    // from it. A radius of NaN would otherwise be turned into an integer on the way to the table.
    cls.def("AddCircle",
            drawing("AddCircle",
                    [](ImDrawList& d, ImVec2 center, float radius, ImU32 col, int num_segments, float thickness) {
                        checkRadius(radius, "AddCircle");
                        checkSegments(num_segments, "AddCircle");
                        d.AddCircle(center, radius, col, num_segments, thickness);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("col"), py::arg("num_segments") = 0,
            py::arg("thickness") = 1.0f);
    cls.def("AddCircleFilled",
            drawing("AddCircleFilled",
                    [](ImDrawList& d, ImVec2 center, float radius, ImU32 col, int num_segments) {
                        checkRadius(radius, "AddCircleFilled");
                        checkSegments(num_segments, "AddCircleFilled");
                        d.AddCircleFilled(center, radius, col, num_segments);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("col"), py::arg("num_segments") = 0);
    // Unlike AddCircle this has no default for num_segments: the number is the count of sides and
    // is not chosen from the radius. With fewer than three the library draws nothing.
    cls.def("AddNgon",
            drawing("AddNgon",
                    [](ImDrawList& d, ImVec2 center, float radius, ImU32 col, int num_segments, float thickness) {
                        checkRadius(radius, "AddNgon");
                        checkSegments(num_segments, "AddNgon");
                        d.AddNgon(center, radius, col, num_segments, thickness);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("col"), py::arg("num_segments"), py::arg("thickness") = 1.0f);
    cls.def("AddNgonFilled",
            drawing("AddNgonFilled",
                    [](ImDrawList& d, ImVec2 center, float radius, ImU32 col, int num_segments) {
                        checkRadius(radius, "AddNgonFilled");
                        checkSegments(num_segments, "AddNgonFilled");
                        d.AddNgonFilled(center, radius, col, num_segments);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("col"), py::arg("num_segments"));
    cls.def(
        "AddText",
        drawing("AddText",
                [](ImDrawList& d, ImVec2 pos, ImU32 col, const std::string& text_begin, const OptionalText& text_end) {
                    refuseTextEnd(text_end, "text_end");
                    // Draws with the font in the list's shared data. _Data can be followed here
                    // because the wrapper has already refused a list without it.
                    requireFontTexture(d, d._Data->Font, col, text_begin);
                    d.AddText(pos, col, text_begin.c_str());
                }),
        py::arg("pos"), py::arg("col"), py::arg("text_begin"), py::arg("text_end") = py::none());
    // The overload with an explicit font. None is turned away while arguments are matched, so the
    // library's fallback to the shared font is not reached from here.
    cls.def("AddText",
            drawing("AddText",
                    [](ImDrawList& d, const ImFont* font, float font_size, ImVec2 pos, ImU32 col,
                       const std::string& text_begin, const OptionalText& text_end, float wrap_width,
                       std::optional<ImVec4> cpu_fine_clip_rect) {
                        refuseTextEnd(text_end, "text_end");
                        requireFontTexture(d, font, col, text_begin);
                        // The null pointer tells the library to read the text up to its
                        // terminating zero. The clip rectangle is passed as a pointer into the
                        // optional argument, which lives until the lambda returns.
                        d.AddText(font, font_size, pos, col, text_begin.c_str(), nullptr, wrap_width,
                                  cpu_fine_clip_rect ? &*cpu_fine_clip_rect : nullptr);
                    }),
            py::arg("font").none(false), py::arg("font_size"), py::arg("pos"), py::arg("col"), py::arg("text_begin"),
            py::arg("text_end") = py::none(), py::arg("wrap_width") = 0.0f, py::arg("cpu_fine_clip_rect") = py::none());
    // All four control points are arguments and the library starts the path at p1 itself, so this
    // needs no earlier PathLineTo, unlike PathBezierCubicCurveTo.
    cls.def("AddBezierCubic",
            drawing("AddBezierCubic",
                    [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImVec2 p4, ImU32 col, float thickness,
                       int num_segments) {
                        checkSegments(num_segments, "AddBezierCubic");
                        d.AddBezierCubic(p1, p2, p3, p4, col, thickness, num_segments);
                    }),
            py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("p4"), py::arg("col"), py::arg("thickness"),
            py::arg("num_segments") = 0, "Cubic Bezier (4 control points)");
    cls.def("AddBezierQuadratic",
            drawing("AddBezierQuadratic",
                    [](ImDrawList& d, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImU32 col, float thickness, int num_segments) {
                        checkSegments(num_segments, "AddBezierQuadratic");
                        d.AddBezierQuadratic(p1, p2, p3, col, thickness, num_segments);
                    }),
            py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("col"), py::arg("thickness"),
            py::arg("num_segments") = 0, "Quadratic Bezier (3 control points)");
    // The texture crosses as an integer that textureHandle turns into the library's type. The
    // default colour 4294967295 is 0xFFFFFFFF, opaque white, which leaves the texture's colours
    // unchanged when multiplied in.
    cls.def("AddImage",
            drawing("AddImage",
                    [](ImDrawList& d, std::uint64_t user_texture_id, ImVec2 p_min, ImVec2 p_max, ImVec2 uv_min,
                       ImVec2 uv_max,
                       ImU32 col) { d.AddImage(textureHandle(user_texture_id), p_min, p_max, uv_min, uv_max, col); }),
            py::arg("user_texture_id"), py::arg("p_min"), py::arg("p_max"), py::arg("uv_min") = ImVec2(0, 0),
            py::arg("uv_max") = ImVec2(1, 1), py::arg("col") = 4294967295u);
    cls.def("AddImageQuad",
            drawing("AddImageQuad",
                    [](ImDrawList& d, std::uint64_t user_texture_id, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImVec2 p4,
                       ImVec2 uv1, ImVec2 uv2, ImVec2 uv3, ImVec2 uv4, ImU32 col) {
                        d.AddImageQuad(textureHandle(user_texture_id), p1, p2, p3, p4, uv1, uv2, uv3, uv4, col);
                    }),
            py::arg("user_texture_id"), py::arg("p1"), py::arg("p2"), py::arg("p3"), py::arg("p4"),
            py::arg("uv1") = ImVec2(0, 0), py::arg("uv2") = ImVec2(1, 0), py::arg("uv3") = ImVec2(1, 1),
            py::arg("uv4") = ImVec2(0, 1), py::arg("col") = 4294967295u);
    // Takes the same corner checks as AddRectFilled, since a positive rounding makes the library
    // build a path with corner arcs here too.
    cls.def("AddImageRounded",
            drawing("AddImageRounded",
                    [](ImDrawList& d, std::uint64_t user_texture_id, ImVec2 p_min, ImVec2 p_max, ImVec2 uv_min,
                       ImVec2 uv_max, ImU32 col, float rounding, ImDrawFlags flags) {
                        checkCornerFlags(flags, "AddImageRounded");
                        checkRoundedRect(p_min, p_max, rounding, "AddImageRounded");
                        d.AddImageRounded(textureHandle(user_texture_id), p_min, p_max, uv_min, uv_max, col, rounding,
                                          flags);
                    }),
            py::arg("user_texture_id"), py::arg("p_min"), py::arg("p_max"), py::arg("uv_min"), py::arg("uv_max"),
            py::arg("col"), py::arg("rounding"), py::arg("flags") = 0);

    // Left without the drawing() wrapper on purpose of its effect: a path over the limit makes
    // wrapped calls raise, and clearing it is the way out that their message names. Wrapped, it
    // would be refused as well and the list would stay stuck.
    cls.def(
        "PathClear", [](ImDrawList& d) { d.PathClear(); }, kPrivate);
    // Adds to _Path alone and needs no command, so it works on a cleared list. The length of the
    // path is tested by the next wrapped call.
    cls.def(
        "PathLineTo", [](ImDrawList& d, ImVec2 pos) { d.PathLineTo(pos); }, py::arg("pos"), kPrivate);
    // Adds the point only if it differs from the last one, which keeps zero-length segments out of
    // a stroke.
    cls.def(
        "PathLineToMergeDuplicate", [](ImDrawList& d, ImVec2 pos) { d.PathLineToMergeDuplicate(pos); }, py::arg("pos"),
        kPrivate);
    // The library empties the path after filling, so the next shape starts from nothing and the
    // point limit is free again.
    cls.def("PathFillConvex", drawing("PathFillConvex", [](ImDrawList& d, ImU32 col) { d.PathFillConvex(col); }),
            py::arg("col"), "(private API)\n\n Note: Anti-aliased filling requires points to be in clockwise order.");
    // Swaps thickness and flags as AddRect does. A stroke also empties the path, so filling and
    // stroking one outline requires building it twice.
    cls.def("PathStroke",
            drawing("PathStroke", [](ImDrawList& d, ImU32 col, float thickness,
                                     ImDrawFlags flags) { d.PathStroke(col, flags, thickness); }),
            py::arg("col"), py::arg("thickness") = 1.0f, py::arg("flags") = 0, kPrivate);
    cls.def("PathArcTo",
            drawing("PathArcTo",
                    [](ImDrawList& d, ImVec2 center, float radius, float a_min, float a_max, int num_segments) {
                        checkRadius(radius, "PathArcTo");
                        checkSegments(num_segments, "PathArcTo");
                        d.PathArcTo(center, radius, a_min, a_max, num_segments);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("a_min"), py::arg("a_max"), py::arg("num_segments") = 0);
    // Both ends and the distance between them are limited. A distance of 8192 steps makes 4 * 8192
    // = 32768 samples and passes; 8193 makes 32772 and is refused. The values are widened to long
    // long first, because neither the absolute value of the smallest int nor the difference of two
    // far-apart ints fits an int.
    cls.def(
        "PathArcToFast",
        drawing("PathArcToFast",
                [](ImDrawList& d, ImVec2 center, float radius, int a_min_of_12, int a_max_of_12) {
                    checkRadius(radius, "PathArcToFast");
                    // The library turns twelfths into its own samples, four to a step, before any check.
                    if (std::abs(static_cast<long long>(a_min_of_12)) > kMaxSegments ||
                        std::abs(static_cast<long long>(a_max_of_12)) > kMaxSegments ||
                        4 * std::abs(static_cast<long long>(a_max_of_12) - a_min_of_12) > kMaxSegments)
                        throw py::value_error("ImDrawList.PathArcToFast() range of steps too large");
                    d.PathArcToFast(center, radius, a_min_of_12, a_max_of_12);
                }),
        py::arg("center"), py::arg("radius"), py::arg("a_min_of_12"), py::arg("a_max_of_12"),
        "Use precomputed angles for a 12 steps circle");
    cls.def(
        "PathBezierCubicCurveTo",
        drawing("PathBezierCubicCurveTo",
                [](ImDrawList& d, ImVec2 p2, ImVec2 p3, ImVec2 p4, int num_segments) {
                    // Comes after the wrapper's test, so the path is known to be within its limit,
                    // and before the library call, which reads the last point.
                    requirePathPoint(d, "PathBezierCubicCurveTo");
                    checkSegments(num_segments, "PathBezierCubicCurveTo");
                    d.PathBezierCubicCurveTo(p2, p3, p4, num_segments);
                }),
        py::arg("p2"), py::arg("p3"), py::arg("p4"), py::arg("num_segments") = 0, "Cubic Bezier (4 control points)");
    cls.def("PathBezierQuadraticCurveTo",
            drawing("PathBezierQuadraticCurveTo",
                    [](ImDrawList& d, ImVec2 p2, ImVec2 p3, int num_segments) {
                        requirePathPoint(d, "PathBezierQuadraticCurveTo");
                        checkSegments(num_segments, "PathBezierQuadraticCurveTo");
                        d.PathBezierQuadraticCurveTo(p2, p3, num_segments);
                    }),
            py::arg("p2"), py::arg("p3"), py::arg("num_segments") = 0, "Quadratic Bezier (3 control points)");
    // Appends the outline to the current path and does not draw it; PathFillConvex or PathStroke
    // does that. The arguments are checked here because the corner arcs are computed now.
    cls.def("PathRect",
            drawing("PathRect",
                    [](ImDrawList& d, ImVec2 rect_min, ImVec2 rect_max, float rounding, ImDrawFlags flags) {
                        checkCornerFlags(flags, "PathRect");
                        checkRoundedRect(rect_min, rect_max, rounding, "PathRect");
                        d.PathRect(rect_min, rect_max, rounding, flags);
                    }),
            py::arg("rect_min"), py::arg("rect_max"), py::arg("rounding") = 0.0f, py::arg("flags") = 0);

    // Not wrapped, as it does not write into an existing command: the library appends a new one
    // filled from the list's header.
    cls.def(
        "AddDrawCmd", [](ImDrawList& d) { d.AddDrawCmd(); },
        "This is useful if you need to forcefully create a new draw call (to allow for dependent rendering / "
        "blending). Otherwise primitives are merged into the same draw-call as much as possible");
    // Kept under its name so that a script gets the reason as an error. The declared result type
    // serves the signature; no value is returned.
    cls.def(
        "CloneOutput",
        [](ImDrawList&) -> DrawListRef {
            throw std::runtime_error("ImDrawList.CloneOutput() is not supported: the clone would be owned by nobody "
                                     "and never freed");
        },
        "Create a clone of the CmdBuffer/IdxBuffer/VtxBuffer.");
    // The three channel calls hand the list's own splitter and the method's full name to helper
    // functions. While a split is open the splitter's count is above 1, which is what makes
    // _ResetForNewFrame and _ClearFreeMemory refuse the list.
    cls.def(
        "ChannelsSplit",
        [](ImDrawList& d, int count) { splitChannels(d._Splitter, d, count, "ImDrawList.ChannelsSplit"); },
        py::arg("count"), kPrivate);
    cls.def(
        "ChannelsMerge", [](ImDrawList& d) { mergeChannels(d._Splitter, d, "ImDrawList.ChannelsMerge"); }, kPrivate);
    cls.def(
        "ChannelsSetCurrent",
        [](ImDrawList& d, int n) { setCurrentChannel(d._Splitter, d, n, "ImDrawList.ChannelsSetCurrent"); },
        py::arg("n"), kPrivate);

    cls.def("PrimReserve",
            drawing("PrimReserve",
                    [](ImDrawList& d, int idx_count, int vtx_count) {
                        if (idx_count < 0 || vtx_count < 0)
                            throw py::value_error("ImDrawList.PrimReserve() counts must not be negative");
                        // The library computes buffer sizes in bytes, so the element count is
                        // limited to what keeps the bytes within an int. With the default vertex
                        // of 20 bytes that is 2147483647 / 20 = 107374182 elements. The same limit
                        // serves the indices, which are smaller. It applies to the current size
                        // plus the request, added in long long so that the sum itself cannot
                        // overflow.
                        constexpr long long limit = INT_MAX / static_cast<int>(sizeof(ImDrawVert));
                        if (d.IdxBuffer.Size + static_cast<long long>(idx_count) > limit ||
                            d.VtxBuffer.Size + static_cast<long long>(vtx_count) > limit)
                            throw py::value_error("ImDrawList.PrimReserve() counts too large");
                        d.PrimReserve(idx_count, vtx_count);
                    }),
            py::arg("idx_count"), py::arg("vtx_count"));
    cls.def("PrimUnreserve",
            drawing("PrimUnreserve",
                    [](ImDrawList& d, int idx_count, int vtx_count) {
                        // The last command exists because the wrapper refuses an empty command
                        // buffer. The library subtracts from its unsigned element count, so taking
                        // 7 indices from a command holding 6 would wrap round to a huge number.
                        // The negative test stands before the cast to unsigned, which would
                        // otherwise hide the sign.
                        const ImDrawCmd& last = d.CmdBuffer.back();
                        if (idx_count < 0 || vtx_count < 0 || static_cast<unsigned>(idx_count) > last.ElemCount ||
                            idx_count > d.IdxBuffer.Size || vtx_count > d.VtxBuffer.Size)
                            throw py::value_error(
                                "ImDrawList.PrimUnreserve() takes back at most what the last command holds");
                        d.PrimUnreserve(idx_count, vtx_count);
                    }),
            py::arg("idx_count"), py::arg("vtx_count"));
    cls.def("PrimRect",
            drawing("PrimRect",
                    [](ImDrawList& d, ImVec2 a, ImVec2 b, ImU32 col) {
                        // Two triangles share a diagonal, hence 4 vertices and 6 indices. The
                        // matching reservation is PrimReserve(6, 4), with the indices first.
                        requireRoom(d, 4, 6, "PrimRect");
                        d.PrimRect(a, b, col);
                    }),
            py::arg("a"), py::arg("b"), py::arg("col"), "Axis aligned rectangle (composed of two triangles)");
    cls.def("PrimRectUV",
            drawing("PrimRectUV",
                    [](ImDrawList& d, ImVec2 a, ImVec2 b, ImVec2 uv_a, ImVec2 uv_b, ImU32 col) {
                        requireRoom(d, 4, 6, "PrimRectUV");
                        d.PrimRectUV(a, b, uv_a, uv_b, col);
                    }),
            py::arg("a"), py::arg("b"), py::arg("uv_a"), py::arg("uv_b"), py::arg("col"));
    // The fourth corner is called e in the lambda because d already names the list; scripts still
    // pass it as d.
    cls.def("PrimQuadUV",
            drawing("PrimQuadUV",
                    [](ImDrawList& d, ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 e, ImVec2 uv_a, ImVec2 uv_b, ImVec2 uv_c,
                       ImVec2 uv_d, ImU32 col) {
                        requireRoom(d, 4, 6, "PrimQuadUV");
                        d.PrimQuadUV(a, b, c, e, uv_a, uv_b, uv_c, uv_d, col);
                    }),
            py::arg("a"), py::arg("b"), py::arg("c"), py::arg("d"), py::arg("uv_a"), py::arg("uv_b"), py::arg("uv_c"),
            py::arg("uv_d"), py::arg("col"));
    // Asks for one vertex and no index. Each write moves the position on by one, so after
    // PrimReserve(6, 4) four calls succeed and the fifth is refused.
    cls.def("PrimWriteVtx",
            drawing("PrimWriteVtx",
                    [](ImDrawList& d, ImVec2 pos, ImVec2 uv, ImU32 col) {
                        requireRoom(d, 1, 0, "PrimWriteVtx");
                        d.PrimWriteVtx(pos, uv, col);
                    }),
            py::arg("pos"), py::arg("uv"), py::arg("col"), kPrivate);
    cls.def("PrimWriteIdx",
            drawing("PrimWriteIdx",
                    [](ImDrawList& d, ImDrawIdx idx) {
                        requireRoom(d, 0, 1, "PrimWriteIdx");
                        d.PrimWriteIdx(idx);
                    }),
            py::arg("idx"), kPrivate);
    // Writes one vertex and the index that refers to it, so it uses up one of each. Reserve equal
    // numbers when building a shape from these calls alone.
    cls.def("PrimVtx",
            drawing("PrimVtx",
                    [](ImDrawList& d, ImVec2 pos, ImVec2 uv, ImU32 col) {
                        requireRoom(d, 1, 1, "PrimVtx");
                        d.PrimVtx(pos, uv, col);
                    }),
            py::arg("pos"), py::arg("uv"), py::arg("col"), "(private API)\n\n Write vertex with unique index");

    // Not wrapped in drawing(), because this is the call that gives a cleared list its first
    // command again. It still needs the shared data, from which the library takes the list's
    // starting flags.
    cls.def("_ResetForNewFrame", [](ImDrawList& d) {
        requireOwnList(d, "_ResetForNewFrame");
        if (d._Data == nullptr)
            throw std::runtime_error("ImDrawList._ResetForNewFrame() needs the list's shared draw data");
        d._ResetForNewFrame();
    });
    // Leaves the list without commands, so wrapped calls raise until _ResetForNewFrame has run.
    cls.def("_ClearFreeMemory", [](ImDrawList& d) {
        requireOwnList(d, "_ClearFreeMemory");
        d._ClearFreeMemory();
    });
    cls.def("_PopUnusedDrawCmd", drawing("_PopUnusedDrawCmd", [](ImDrawList& d) {
                // The library adds to the last command without checking that one is left.
                if (d.CmdBuffer.Size > 1)
                    d._PopUnusedDrawCmd();
            }));
    cls.def("_TryMergeDrawCmds", drawing("_TryMergeDrawCmds", [](ImDrawList& d) {
                // Merging compares the last command with the one before it, so there must be at
                // least two. With a single command the call does nothing.
                if (d.CmdBuffer.Size > 1)
                    d._TryMergeDrawCmds();
            }));
    cls.def("_OnChangedClipRect", drawing("_OnChangedClipRect", [](ImDrawList& d) { d._OnChangedClipRect(); }));
    cls.def("_OnChangedVtxOffset", drawing("_OnChangedVtxOffset", [](ImDrawList& d) {
                // A command that carries a user callback must not receive geometry or a new vertex
                // offset, and the library asserts on it. A new command is added instead, which
                // takes its offset from the header.
                if (d.CmdBuffer.back().UserCallback != nullptr)
                    d.AddDrawCmd();
                else
                    d._OnChangedVtxOffset();
            }));
    cls.def(
        "_CalcCircleAutoSegmentCount",
        [](ImDrawList& d, float radius) {
            // This call draws nothing and is not wrapped, so it makes its own test for the shared
            // data, where the library keeps the table of counts by radius.
            if (d._Data == nullptr)
                throw std::runtime_error("the draw list has no shared draw data");
            checkRadius(radius, "_CalcCircleAutoSegmentCount");
            return d._CalcCircleAutoSegmentCount(radius);
        },
        py::arg("radius"));
    cls.def("_PathArcToFastEx",
            drawing("_PathArcToFastEx",
                    [](ImDrawList& d, ImVec2 center, float radius, int a_min_sample, int a_max_sample, int a_step) {
                        checkRadius(radius, "_PathArcToFastEx");
                        // The range is already in samples, so it is compared with the limit
                        // directly, without the factor of 4 that PathArcToFast applies. A
                        // difference of 32768 passes. It is computed in long long since two
                        // far-apart ints may differ by more than an int holds.
                        if (std::abs(static_cast<long long>(a_max_sample) - a_min_sample) > kMaxSegments)
                            throw py::value_error("ImDrawList._PathArcToFastEx() sample range too large");
                        d._PathArcToFastEx(center, radius, a_min_sample, a_max_sample, a_step);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("a_min_sample"), py::arg("a_max_sample"), py::arg("a_step"));
    // Takes the segment count as given, where PathArcTo may choose one itself, so there is no
    // default.
    cls.def("_PathArcToN",
            drawing("_PathArcToN",
                    [](ImDrawList& d, ImVec2 center, float radius, float a_min, float a_max, int num_segments) {
                        checkRadius(radius, "_PathArcToN");
                        checkSegments(num_segments, "_PathArcToN");
                        d._PathArcToN(center, radius, a_min, a_max, num_segments);
                    }),
            py::arg("center"), py::arg("radius"), py::arg("a_min"), py::arg("a_max"), py::arg("num_segments"));
}

// Has to run after registerDrawList on the same module: the class is fetched by name, and without
// it the lookup raises AttributeError. Borrowing the existing object adds methods to that class
// and registers no second one.
void registerDrawListAdditions(py::module_& m) {
    auto cls = py::reinterpret_borrow<py::class_<DrawListRef>>(m.attr("ImDrawList"));
    cls.def("AddConvexPolyFilled",
            drawing("AddConvexPolyFilled", [](ImDrawList& d, py::tuple points, int num_points, ImU32 col) {
                // The tuple is converted in full before the library draws, so a bad point leaves
                // the list untouched. num_points may be lower than the length of the tuple.
                d.AddConvexPolyFilled(tuplePoints<0>(points, num_points), num_points, col);
            }));
    // The library in use has no concave filling; the name is left out with it.
    cls.def("AddPolyline", drawing("AddPolyline", [](ImDrawList& d, py::tuple points, int num_points, ImU32 col,
                                                     float thickness, ImDrawFlags flags) {
                // Uses a buffer tag of its own, and passes flags before thickness as the library
                // expects, the reverse of the Python order.
                d.AddPolyline(tuplePoints<2>(points, num_points), num_points, col, flags, thickness);
            }));
    // Together with CmdCount this gives the starting points for FadeVerts: a script notes both
    // numbers, draws, and passes them on, so that what was there before is left alone. Both counts
    // work on a cleared list and give 0 there.
    cls.def("VtxCount", [](ImDrawList& d) { return d.VtxBuffer.Size; });
    cls.def("CmdCount", [](ImDrawList& d) { return d.CmdBuffer.Size; });
    // Moves, fades and clips what was added to a list from a given vertex and command onwards.
    // Vertices and commands are handled in two separate passes with separate starts. The change is
    // made in place, so calling it twice on the same range moves and fades it twice.
    cls.def("FadeVerts", [](ImDrawList& d, int vtx_start, int cmd_start, float alpha, ImVec2 offset, ImVec2 clip_min,
                            ImVec2 clip_max) {
        // Clamped to 0 to 1 so that the scaled alpha still fits its 8 bits. NaN fails both
        // comparisons and stays NaN, which the loop below deals with.
        float t = alpha;
        if (alpha < 0.0f)
            t = 0.0f;
        else if (alpha > 1.0f)
            t = 1.0f;
        // A negative start counts as 0, and a start at or past the end makes the loop do nothing,
        // so the indexing stays within the buffer.
        for (int i = std::max(vtx_start, 0); i < d.VtxBuffer.Size; ++i) {
            ImDrawVert& v = d.VtxBuffer.Data[i];
            v.pos.x += offset.x;
            v.pos.y += offset.y;
            // The alpha is the top byte of the colour. Adding 0.5 before the fraction is cut off
            // rounds to the nearest whole number: 255 at t 0.25 gives 63.75 + 0.5 = 64.25, so 64.
            // At t 1 the result is 255.5, cut to 255, so the alpha is unchanged.
            const float faded = static_cast<float>(v.col >> 24) * t + 0.5f;
            // Converting NaN to an integer is undefined in C++, so a NaN alpha is taken as fully
            // transparent.
            const ImU32 a = std::isnan(faded) ? 0u : static_cast<ImU32>(faded);
            // Puts the new alpha back and keeps the other three bytes: 0x80FFFFFF at t 0.5 gives
            // 128 * 0.5 + 0.5 = 64.5, so 64, and becomes 0x40FFFFFF.
            v.col = (a << 24) | (v.col & 0x00FFFFFFu);
        }
        for (int j = std::max(cmd_start, 0); j < d.CmdBuffer.Size; ++j) {
            // The rectangle holds two corners, x and y for the upper left, z and w for the lower
            // right. Both are moved by the same offset as the vertices, so the clipping stays in
            // step with the shapes.
            ImVec4& r = d.CmdBuffer.Data[j].ClipRect;
            float x1 = r.x + offset.x;
            float y1 = r.y + offset.y;
            float x2 = r.z + offset.x;
            float y2 = r.w + offset.y;
            // The four limits are written as negated comparisons so that NaN, for which every
            // comparison is false, takes the bound from clip_min or clip_max instead of passing
            // through.
            if (!(x1 >= clip_min.x))
                x1 = clip_min.x;
            if (!(y1 >= clip_min.y))
                y1 = clip_min.y;
            if (!(x2 < clip_max.x))
                x2 = clip_max.x;
            if (!(y2 < clip_max.y))
                y2 = clip_max.y;
            // When the moved rectangle and the clip area do not meet, the corners would cross. A
            // rectangle from 0 to 50 clipped to 100 to 200 gives x1 100 and x2 50; x2 is raised to
            // 100, which leaves an empty width and not a negative one.
            if (!(x2 >= x1))
                x2 = x1;
            if (!(y2 >= y1))
                y2 = y1;
            r = ImVec4(x1, y1, x2, y2);
        }
    });
}

} // namespace Quorvel::ImGuiModule
