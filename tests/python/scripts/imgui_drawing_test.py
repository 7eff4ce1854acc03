"""imgui: draw lists and their records, draw data, the IO record and its arrays, viewports, fonts, the callback
records and the item, input, clipboard and settings functions; references kept past their frame or owner raise,
and the calls the library would assert on, or read past its buffers with, raise instead."""
import gc
import math
import unittest

import numpy
import quorvelc as qv

import imgui

V = imgui.ImVec2
WHITE = 0xFFFFFFFF


class Frame:
    """One GUI frame in one window; the frame ends even when the body raised."""

    def __enter__(self):
        imgui.NewFrame()
        imgui.SetNextWindowPos(V(0, 0))
        imgui.SetNextWindowSize(V(300, 300))
        imgui.Begin("drawing")
        return imgui.GetWindowDrawList()

    def __exit__(self, *exc):
        try:
            imgui.End()
        finally:
            imgui.Render()
        return False


def vec(v):
    return (v.x, v.y)


def rect(r):
    return (r.x, r.y, r.z, r.w)


class DrawRecordTest(unittest.TestCase):
    def test_records_read_back_what_they_were_made_with(self):
        cmd = imgui.ImDrawCmd()
        self.assertEqual((rect(cmd.ClipRect), cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount), ((0, 0, 0, 0), 0, 0, 0))
        self.assertIsNone(cmd.UserCallbackData)
        self.assertEqual(cmd.GetTexID(), 0)
        vert = imgui.ImDrawVert(V(1, 2), V(0.5, 0.25), 4278190335)
        self.assertEqual((vec(vert.pos), vec(vert.uv), vert.col, vert.col >> 24), ((1, 2), (0.5, 0.25), 4278190335, 255))
        header = imgui.ImDrawCmdHeader(imgui.ImVec4(1, 2, 3, 4), 7)
        self.assertEqual((rect(header.ClipRect), header.VtxOffset), ((1, 2, 3, 4), 0))
        commands, indices = imgui.ImVector_ImDrawCmd(), imgui.ImVector_ImDrawIdx()
        indices.push_back(3)
        channel = imgui.ImDrawChannel(commands, indices)
        commands.push_back(imgui.ImDrawCmd())
        indices.push_back(4)
        self.assertEqual((len(channel._CmdBuffer), list(channel._IdxBuffer)), (0, [3]))
        splitter = imgui.ImDrawListSplitter()
        self.assertEqual((splitter._Current, splitter._Count, len(splitter._Channels)), (0, 0, 0))

    def test_mismatched_constructions(self):
        cases = [
            ("vertex without values", lambda: imgui.ImDrawVert()),
            ("vertex by keyword", lambda: imgui.ImDrawVert(pos=V(0, 0), uv=V(0, 0), col=0)),
            ("vertex with two values", lambda: imgui.ImDrawVert(V(0, 0), V(0, 0))),
            ("header without values", lambda: imgui.ImDrawCmdHeader()),
            ("channel without values", lambda: imgui.ImDrawChannel()),
            ("split of None", lambda: imgui.ImDrawListSplitter().Split(None, 2)),
            ("draw list from Python", lambda: imgui.ImDrawList(None)),
            ("colour out of range", lambda: setattr(imgui.ImDrawVert(V(0, 0), V(0, 0), 0), "col", 2 ** 32)),
        ]
        for name, call, in cases:
            with self.subTest(name=name):
                self.assertRaises(TypeError, call)


class DrawListTest(unittest.TestCase):
    def test_counts_are_the_buffer_sizes(self):
        with Frame() as dl:
            dl.AddRectFilled(V(10, 10), V(40, 40), WHITE)
            before = (dl.VtxCount(), dl.CmdCount())
            self.assertEqual(before, (len(dl.VtxBuffer), len(dl.CmdBuffer)))
            self.assertEqual((dl.VtxCount(), dl.CmdCount()), before)

    def test_fade_verts(self):
        with Frame() as dl:
            start = dl.VtxCount()
            dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            count = dl.VtxCount() - start
            cases = [(0.5, [255, 3, 1, 0], [128, 2, 1, 0]), (-2.0, [255, 3, 1, 0], [0, 0, 0, 0]),
                     (7.0, [255, 3, 1, 0], [255, 3, 1, 0]), (1.0, [255, 3, 1, 0], [255, 3, 1, 0])]
            for alpha, given, expected in cases:
                with self.subTest(alpha=alpha):
                    for i, a in enumerate(given[:count]):
                        dl.VtxBuffer[start + i].col = (a << 24) | 0x123456
                    dl.FadeVerts(start, dl.CmdCount(), alpha, V(0, 0), V(0, 0), V(100, 100))
                    cols = [dl.VtxBuffer[start + i].col for i in range(count)]
                    self.assertEqual([c >> 24 for c in cols], expected[:count])
                    self.assertEqual({c & 0xFFFFFF for c in cols}, {0x123456})
            first = vec(dl.VtxBuffer[start].pos)
            dl.FadeVerts(start, dl.CmdCount(), 1.0, V(2, 3), V(0, 0), V(0, 0))
            self.assertEqual(vec(dl.VtxBuffer[start].pos), (first[0] + 2, first[1] + 3))
            dl.FadeVerts(dl.VtxCount(), dl.CmdCount(), 0.0, V(50, 50), V(0, 0), V(0, 0))
            self.assertEqual(vec(dl.VtxBuffer[start].pos), (first[0] + 2, first[1] + 3))

    def test_fade_verts_clips_the_moved_commands(self):
        with Frame() as dl:
            dl.AddDrawCmd()
            last = dl.CmdCount() - 1
            cases = [(V(0, 35), (10, 45, 20, 50)), (V(0, 100), (10, 110, 20, 110)), (V(0, 0), (10, 10, 20, 20))]
            for offset, expected in cases:
                with self.subTest(offset=vec(offset)):
                    dl.CmdBuffer[last].ClipRect = imgui.ImVec4(10, 10, 20, 20)
                    dl.FadeVerts(dl.VtxCount(), last, 1.0, offset, V(0, 0), V(50, 50))
                    self.assertEqual(rect(dl.CmdBuffer[last].ClipRect), expected)
            dl.CmdBuffer[last].ClipRect = imgui.ImVec4(10, 10, 20, 20)
            dl.FadeVerts(-5, -5, 1.0, V(0, 35), V(0, 0), V(50, 50))
            self.assertEqual(rect(dl.CmdBuffer[last].ClipRect), (10, 45, 20, 50))

    def test_tuple_polygons(self):
        a, b, c, d = V(10, 10), V(50, 10), V(50, 50), V(10, 50)
        with Frame() as dl:
            start = dl.VtxCount()
            dl.AddConvexPolyFilled((a, b, c), 3, WHITE)
            three = dl.VtxCount() - start
            start = dl.VtxCount()
            dl.AddConvexPolyFilled((a, b, c, d), 3, WHITE)
            self.assertEqual(dl.VtxCount() - start, three)
            start = dl.VtxCount()
            dl.AddPolyline((a, b), 0, WHITE, 1.0, 0)
            self.assertEqual(dl.VtxCount(), start)
            cases = [
                ("a list", lambda: dl.AddConvexPolyFilled([a, b, c], 3, WHITE), TypeError),
                ("keywords", lambda: dl.AddPolyline(points=(a, b), num_points=2, col=WHITE, thickness=1.0, flags=0),
                 TypeError),
                ("None as a point", lambda: dl.AddConvexPolyFilled((a, None, c), 3, WHITE), TypeError),
                ("a number as a point", lambda: dl.AddConvexPolyFilled((a, 5, c), 3, WHITE), RuntimeError),
                ("negative count", lambda: dl.AddConvexPolyFilled((a, b, c), -1, WHITE), ValueError),
                ("count past the points", lambda: dl.AddPolyline((a, b), 3, WHITE, 1.0, 0), ValueError),
            ]
            drawn = dl.VtxCount()
            for name, call, error in cases:
                with self.subTest(name=name):
                    self.assertRaises(error, call)
            self.assertEqual(dl.VtxCount(), drawn)

    def test_text_and_images(self):
        with Frame() as dl:
            start = dl.VtxCount()
            dl.AddText(V(0, 0), WHITE, "ab")
            ab = dl.VtxCount() - start
            start = dl.VtxCount()
            dl.AddText(V(0, 0), WHITE, "ab\0cd")
            self.assertEqual(dl.VtxCount() - start, ab)
            start = dl.VtxCount()
            dl.AddText(imgui.GetFont(), 13.0, V(0, 0), WHITE, "ab", None, 0.0, imgui.ImVec4(0, 0, 100, 100))
            self.assertEqual(dl.VtxCount() - start, ab)
            self.assertRaises(ValueError, dl.AddText, V(0, 0), WHITE, "ab", "b")
            start = dl.VtxCount()
            dl.AddImage(5, V(0, 0), V(10, 10))
            quad = [dl.VtxBuffer[i] for i in range(start, dl.VtxCount())]
            self.assertEqual({vec(v.uv) for v in quad}, {(0, 0), (1, 0), (1, 1), (0, 1)})
            self.assertEqual({v.col for v in quad}, {WHITE})
            self.assertIn(5, {cmd.GetTexID() for cmd in dl.CmdBuffer})
            foreign = imgui.ImFontAtlas()
            font = foreign.AddFontDefault()
            self.assertRaisesRegex(RuntimeError, "atlas", dl.AddText, font, 13.0, V(0, 0), WHITE, "x")
            core = imgui.GetIO().Fonts.Fonts[0]
            self.assertTrue(core.IsLoaded())

    def test_calls_the_library_would_assert_on(self):
        with Frame() as dl:
            cases = [
                ("pop without push", dl.PopClipRect, RuntimeError),
                ("write without room", lambda: dl.PrimWriteVtx(V(0, 0), V(0, 0), WHITE), RuntimeError),
                ("index without room", lambda: dl.PrimWriteIdx(0), RuntimeError),
                ("rectangle without room", lambda: dl.PrimRect(V(0, 0), V(1, 1), WHITE), RuntimeError),
                ("unreserve more than reserved", lambda: dl.PrimUnreserve(10 ** 6, 0), ValueError),
                ("negative reserve", lambda: dl.PrimReserve(-1, 0), ValueError),
                ("reset a window's list", dl._ResetForNewFrame, RuntimeError),
                ("free a window's list", dl._ClearFreeMemory, RuntimeError),
                ("clone", dl.CloneOutput, RuntimeError),
                ("shared data", imgui.GetDrawListSharedData, RuntimeError),
                ("read shared data", lambda: dl._Data, TypeError),
                ("write shared data", lambda: setattr(dl, "_Data", None), TypeError),
                ("vertex write position", lambda: setattr(dl, "_VtxWritePtr", None), AttributeError),
                ("index write position", lambda: setattr(dl, "_IdxWritePtr", 0), AttributeError),
                ("assign the splitter", lambda: setattr(dl, "_Splitter", imgui.ImDrawListSplitter()), AttributeError),
                ("channel out of range", lambda: dl.ChannelsSetCurrent(3), IndexError),
                ("no channels", lambda: dl.ChannelsSplit(0), ValueError),
            ]
            for name, call, error in cases:
                with self.subTest(name=name):
                    self.assertRaises(error, call)
            # At the end of the buffers the write positions read as nothing rather than past them.
            self.assertIsNone(dl._VtxWritePtr)
            self.assertIsNone(dl._IdxWritePtr)
            dl.PushClipRect(V(0, 0), V(10, 10))
            self.assertEqual(vec(dl.GetClipRectMax()), (10, 10))
            dl.PopClipRect()
            dl.PrimReserve(6, 4)
            self.assertIsNotNone(dl._VtxWritePtr)
            dl.PrimRect(V(0, 0), V(1, 1), WHITE)
            self.assertRaises(RuntimeError, dl.PrimVtx, V(0, 0), V(0, 0), WHITE)

    def test_channels(self):
        with Frame() as dl:
            dl.ChannelsSplit(2)
            self.assertRaisesRegex(RuntimeError, "nested", dl.ChannelsSplit, 2)
            other = imgui.ImDrawListSplitter()
            self.assertRaises(IndexError, other.SetCurrentChannel, dl, 1)
            dl.ChannelsSetCurrent(1)
            dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            dl.ChannelsSetCurrent(0)
            dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            dl.ChannelsMerge()
            other.Split(dl, 3)
            self.assertRaisesRegex(RuntimeError, "another draw list", other.Merge, imgui.GetForegroundDrawList())
            self.assertRaises(RuntimeError, dl._Splitter.Split, imgui.GetForegroundDrawList(), 2)
            other.SetCurrentChannel(dl, 2)
            other.Merge(dl)
        # A split the script leaves open is merged when its window ends, and reported.
        imgui.NewFrame()
        imgui.Begin("drawing")
        imgui.GetWindowDrawList().ChannelsSplit(2)
        imgui.GetWindowDrawList().ChannelsSetCurrent(1)
        self.assertRaisesRegex(RuntimeError, "channels left split", imgui.End)
        imgui.Render()

    def test_buffers_left_in_disorder_are_repaired_and_reported(self):
        cases = [
            ("reserved and not written", lambda dl: (dl.PrimReserve(6, 4), dl.PrimWriteVtx(V(0, 0), V(0, 0), WHITE)),
             "short of what PrimReserve"),
            ("vertex pushed through the view", lambda dl: dl.VtxBuffer.push_back(imgui.ImDrawVert(V(0, 0), V(0, 0), 0)),
             "short of what PrimReserve"),
            ("clip rectangles popped through the view",
             lambda dl: (dl._ClipRectStack.pop_back(), dl._ClipRectStack.pop_back()), "clip rectangles"),
            ("commands cleared through the view", lambda dl: dl.CmdBuffer.clear(), "without a command"),
        ]
        for name, spoil, message in cases:
            with self.subTest(name=name):
                imgui.NewFrame()
                imgui.Begin("drawing")
                spoil(imgui.GetWindowDrawList())
                self.assertRaisesRegex(RuntimeError, message, imgui.End)
                imgui.Render()
                with Frame() as dl:
                    dl.AddLine(V(0, 0), V(1, 1), WHITE)
        # More vertices than 16-bit indices reach cost the list its frame's drawing, not the process.
        imgui.NewFrame()
        imgui.Begin("drawing")
        ring = tuple(V(50 + 40 * math.cos(i * 1e-4), 50 + 40 * math.sin(i * 1e-4)) for i in range(40000))
        imgui.GetWindowDrawList().AddConvexPolyFilled(ring, len(ring), WHITE)
        # The library's vertex count wraps at 16 bits: the list is out of order from then on.
        self.assertRaises(RuntimeError, imgui.End)
        self.assertRaisesRegex(RuntimeError, "more than 65535 vertices", imgui.Render)
        with Frame() as dl:
            self.assertRaises(ValueError, dl.AddRect, V(0, 0), V(5, 5), WHITE, 2.0, 1.0, 0x1F)
            dl.AddRect(V(0, 0), V(5, 5), WHITE, 2.0, 1.0, 0x03)
            dl.CmdBuffer.clear()
            self.assertRaisesRegex(RuntimeError, "no command", dl.AddLine, V(0, 0), V(1, 1), WHITE)
            dl.AddDrawCmd()
        with Frame() as dl:
            dl.PrimReserve(3, 1)
            dl.PrimVtx(V(0, 0), V(0, 0), WHITE)
            dl.PrimWriteIdx(0)
            dl.PrimWriteIdx(65535)
        self.assertRaisesRegex(RuntimeError, "index past", imgui.GetDrawData().DeIndexAllBuffers)

    def test_a_list_kept_past_its_frame_raises(self):
        with Frame() as dl:
            dl.AddLine(V(0, 0), V(1, 1), WHITE)
            background = imgui.GetBackgroundDrawList()
            viewport = imgui.GetMainViewport()
        with Frame():
            for name, call in [("window list", dl.VtxCount), ("background list", background.AddDrawCmd),
                               ("viewport", lambda: viewport.Size)]:
                with self.subTest(name=name):
                    self.assertRaisesRegex(RuntimeError, "frame that is over", call)
            self.assertGreater(imgui.GetWindowDrawList().VtxCount(), 0)


class LayoutDrawListTest(unittest.TestCase):
    def test_a_node_makes_and_submits_a_list(self):
        with Frame():
            node = qv.layout.Node()
            made = node.createDrawList()
            made.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            self.assertGreater(made.VtxCount(), 0)
            self.assertEqual(node.getDrawList().VtxCount(), made.VtxCount())
            node.submitDrawList()
            self.assertGreater(made.VtxCount(), 0)
            gone = qv.layout.Node()
            dropped = gone.createDrawList()
            del gone
            gc.collect()
            self.assertRaisesRegex(RuntimeError, "no longer exists", dropped.VtxCount)
            # A window's own list given to a node is never freed by it.
            borrower = qv.layout.Node()
            borrower.setDrawList(imgui.GetWindowDrawList())
            borrower.submitDrawList()
            imgui.GetWindowDrawList().AddLine(V(0, 0), V(1, 1), WHITE)


class InPlaceTest(unittest.TestCase):
    """Elements and sub-views of a list's buffers are found again on every use: they follow a buffer that grows
    and moves, and raise once the element or the list is gone, instead of reading freed memory."""

    def test_an_element_follows_its_buffer_as_it_grows(self):
        with Frame() as dl:
            dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            first, command = dl.VtxBuffer[0], dl.CmdBuffer[0]
            pos, clip = first.pos, command.ClipRect
            self.assertIsInstance(first, imgui.ImDrawVert)
            first.col = 0x11223344
            pos.x = 3.0
            for _ in range(300):
                dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            self.assertEqual((first.col, first.pos.x, pos.x), (0x11223344, 3.0, 3.0))
            self.assertEqual((dl.VtxBuffer[0].col, dl.VtxBuffer[0].pos.x), (0x11223344, 3.0))
            self.assertEqual(rect(clip), rect(dl.CmdBuffer[0].ClipRect))
            self.assertEqual(command.GetTexID(), dl.CmdBuffer[0].GetTexID())
            # An element stands for an argument of its class, as a copy of what it holds now.
            header = dl._CmdHeader
            dl._CmdHeader = header
            dl.AddLine(dl.VtxBuffer[0].pos, dl.VtxBuffer[1].pos, WHITE)
            dl.PushClipRect(V(0, 0), V(10, 10))
            dl._ClipRectStack[0].x = 1.0
            dl.PopClipRect()

    def test_an_element_past_its_vector_raises(self):
        v = imgui.ImVector_ImVec2()
        v.push_back(V(1, 2))
        element = v[0]
        element += V(1, 1)
        self.assertEqual((element.x, element[1], v[0].y, element.length() > 0), (2.0, 3.0, 3.0, True))
        for _ in range(20):
            v.push_back(element)
        self.assertEqual([item.x for item in v], [2.0] * 21)
        del v
        gc.collect()
        self.assertEqual(element.x, 2.0)
        owner = imgui.ImVector_ImDrawCmd()
        owner.push_back(imgui.ImDrawCmd())
        cases = [("clear", lambda: owner.clear()), ("pop", lambda: owner.pop_back())]
        for name, shrink in cases:
            with self.subTest(name=name):
                owner.push_back(imgui.ImDrawCmd())
                command = owner[0]
                clip = command.ClipRect
                shrink()
                self.assertEqual(len(owner), 0)
                for call in (lambda: command.ElemCount, lambda: clip.x, lambda: setattr(clip, "x", 1.0),
                             lambda: owner.push_back(command)):
                    self.assertRaisesRegex(IndexError, "no longer exists", call)

    def test_views_and_elements_of_a_list_past_its_frame_raise(self):
        with Frame() as dl:
            dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            dl.ChannelsSplit(2)
            channels = dl._Splitter._Channels
            kept = [("vertices", lambda v=dl.VtxBuffer: len(v)), ("vertex", lambda v=dl.VtxBuffer[0]: v.col),
                    ("position", lambda p=dl.VtxBuffer[0].pos: p.x),
                    ("header", lambda h=dl._CmdHeader: h.VtxOffset),
                    ("header clip", lambda c=dl._CmdHeader.ClipRect: setattr(c, "x", 0.0)),
                    ("splitter", lambda s=dl._Splitter: s._Count), ("channels", lambda: channels.size()),
                    ("channel commands", lambda v=channels[1]._CmdBuffer: len(v))]
            dl.ChannelsMerge()
        with Frame():
            for name, call in kept:
                with self.subTest(name=name):
                    self.assertRaisesRegex(RuntimeError, "frame that is over", call)

    def test_views_and_elements_of_a_freed_node_list_raise(self):
        with Frame():
            node = qv.layout.Node()
            made = node.createDrawList()
            made.AddRectFilled(V(0, 0), V(5, 5), WHITE)
            made.ChannelsSplit(2)
            channel = made._Splitter._Channels[1]
            kept = [("vertices", lambda v=made.VtxBuffer: len(v)), ("indices", lambda v=made.IdxBuffer: v[0]),
                    ("vertex", lambda v=made.VtxBuffer[0]: v.col),
                    ("vertex write", lambda v=made.VtxBuffer[0]: setattr(v, "col", 0)),
                    ("position", lambda p=made.VtxBuffer[0].pos: p.x),
                    ("command", lambda c=made.CmdBuffer[0]: c.GetTexID()),
                    ("header", lambda h=made._CmdHeader: h.ClipRect),
                    ("splitter", lambda s=made._Splitter: s._Current),
                    ("splitter method", lambda m=made._Splitter.SetCurrentChannel: m(made, 1)),
                    ("channel", lambda: channel._IdxBuffer), ("channel commands", lambda v=channel._CmdBuffer: len(v))]
            made.ChannelsMerge()
            del node
            gc.collect()
            for name, call in kept:
                with self.subTest(name=name):
                    self.assertRaisesRegex(RuntimeError, "no longer exists", call)


class DrawDataTest(unittest.TestCase):
    def test_new_and_rendered(self):
        data = imgui.ImDrawData()
        self.assertEqual((data.Valid, data.CmdListsCount, data.TotalIdxCount, data.TotalVtxCount, len(data.CmdLists)),
                         (False, 0, 0, 0, 0))
        self.assertRaises(AttributeError, setattr, data, "CmdListsCount", 3)
        data.ScaleClipRects(V(2, 2))
        for _ in range(2):
            with Frame() as dl:
                dl.AddRectFilled(V(0, 0), V(5, 5), WHITE)
        rendered = imgui.GetDrawData()
        self.assertTrue(rendered.Valid)
        lists = rendered.CmdLists
        self.assertEqual(len(lists), rendered.CmdListsCount)
        self.assertEqual(sum(lists[i].VtxCount() for i in range(len(lists))), rendered.TotalVtxCount)
        before = [rect(lists[i].CmdBuffer[j].ClipRect) for i in range(len(lists)) for j in range(lists[i].CmdCount())]
        rendered.ScaleClipRects(V(2, 2))
        after = [rect(lists[i].CmdBuffer[j].ClipRect) for i in range(len(lists)) for j in range(lists[i].CmdCount())]
        self.assertEqual(after, [tuple(2 * x for x in r) for r in before])


class IOTest(unittest.TestCase):
    def test_arrays_are_views_into_the_record(self):
        io = imgui.GetIO()
        down, again = io.MouseDown, io.MouseDown
        self.assertEqual((down.shape, down.dtype, down.flags.writeable), ((5,), numpy.bool_, True))
        self.assertIsNot(down, again)
        down[3] = True
        self.assertTrue(again[3])
        down[3] = False
        cases = [("MouseClickedTime", numpy.float64), ("MouseClickedCount", numpy.uint16),
                 ("MouseDownDuration", numpy.float32), ("KeysDown", numpy.bool_), ("KeyMap", numpy.int32)]
        for name, dtype in cases:
            with self.subTest(name=name):
                self.assertEqual(getattr(io, name).dtype, dtype)
        self.assertEqual((io.KeysDown.shape, io.KeyMap.shape), ((512,), (imgui.ImGuiKey_COUNT,)))
        self.assertRaises(TypeError, setattr, io, "MouseDown", [True] * 5)
        kept = imgui.IO().MouseDown
        gc.collect()
        kept[0] = True
        self.assertTrue(kept[0])

    def test_writing_an_element_presses_the_button_next_frame(self):
        io = imgui.GetIO()
        io.MouseDown[0] = True
        with Frame():
            self.assertTrue(imgui.IsMouseDown(0))
        io.MouseDown[0] = False
        with Frame():
            self.assertFalse(imgui.IsMouseDown(0))

    def test_fields_and_methods(self):
        io = imgui.GetIO()
        foreign = imgui.ImFontAtlas()
        self.assertIsNone(imgui.IO().BackendPlatformName)
        cases = [
            ("backend name", lambda: setattr(io, "BackendPlatformName", "x"), AttributeError),
            ("atlas", lambda: setattr(io, "Fonts", imgui.ImFontAtlas()), AttributeError),
            ("foreign default font", lambda: setattr(io, "FontDefault", foreign.AddFontDefault()), ValueError),
            ("font of a destroyed atlas", lambda: setattr(io, "FontDefault", imgui.ImFontAtlas().AddFontDefault()),
             RuntimeError),
            ("UTF-16 unit past 16 bits", lambda: io.AddInputCharacterUTF16(70000), TypeError),
            ("negative UTF-16 unit", lambda: io.AddInputCharacterUTF16(-1), TypeError),
            ("None as a capsule", lambda: setattr(io, "UserData", None), TypeError),
            ("int as a bool", lambda: setattr(io, "KeyCtrl", 1), TypeError),
        ]
        for name, call, error in cases:
            with self.subTest(name=name):
                self.assertRaises(error, call)
        record = imgui.IO()
        record.AddInputCharacter(70000)
        record.AddInputCharactersUTF8("hé")
        self.assertEqual("".join(chr(c) for c in record.InputQueueCharacters), "\ufffdhé")
        record.DisplaySize.x = 12.0
        self.assertEqual(record.DisplaySize.x, 12.0)
        io.FontDefault = io.Fonts.Fonts[0]
        self.assertEqual(io.FontDefault.GetDebugName(), io.Fonts.Fonts[0].GetDebugName())

    def test_legacy_keys_through_the_key_map(self):
        io = imgui.GetIO()
        io.KeyMap[imgui.ImGuiKey_A] = 65
        self.assertEqual(imgui.GetKeyIndex(imgui.ImGuiKey_A), 65)
        io.KeysDown[65] = True
        with Frame():
            self.assertTrue(imgui.IsKeyDown(65))
            self.assertTrue(imgui.IsKeyPressed(65))
        with Frame():
            self.assertFalse(imgui.IsKeyPressed(65, False))
        io.KeysDown[65] = False
        with Frame():
            self.assertTrue(imgui.IsKeyReleased(65))
        self.assertRaises(IndexError, imgui.IsKeyDown, 512)
        self.assertFalse(imgui.IsKeyDown(-1))


class ViewportTest(unittest.TestCase):
    def test_record(self):
        viewport = imgui.Viewport()
        self.assertEqual(vec(viewport.GetCenter()), (0, 0))
        viewport.Pos = V(10, 20)
        viewport.Size = V(100, 50)
        centre = viewport.GetCenter()
        self.assertEqual((vec(centre), vec(viewport.GetWorkCenter())), ((60, 45), (0, 0)))
        centre.x = 1.0
        self.assertEqual(viewport.GetCenter().x, 60)
        viewport.Size.x = 200
        self.assertEqual(viewport.Size.x, 200)
        with Frame():
            main = imgui.GetMainViewport()
            self.assertEqual(vec(main.Size), vec(imgui.GetIO().DisplaySize))


class CallbackRecordTest(unittest.TestCase):
    def test_text_callback_data(self):
        data = imgui.InputTextCallbackData()
        self.assertEqual((data.UserData, data.Buf, data.BufTextLen, data.EventKey), (None, None, 0, 0))
        data.BufTextLen = 5
        data.SelectAll()
        # The library in use leaves the cursor where it is.
        self.assertEqual((data.SelectionStart, data.SelectionEnd, data.CursorPos, data.HasSelection()), (0, 5, 0, True))
        data.ClearSelection()
        self.assertEqual((data.SelectionStart, data.SelectionEnd, data.HasSelection()), (5, 5, False))
        data.EventChar = 65535
        for name, call, error in [("no buffer to delete from", lambda: data.DeleteChars(0, 1), RuntimeError),
                                  ("no buffer to insert into", lambda: data.InsertChars(0, "x"), RuntimeError),
                                  ("character past 16 bits", lambda: setattr(data, "EventChar", 65536), TypeError),
                                  ("negative character", lambda: setattr(data, "EventChar", -1), TypeError),
                                  ("buffer", lambda: setattr(data, "Buf", "x"), AttributeError)]:
            with self.subTest(name=name):
                self.assertRaises(error, call)

    def test_size_payload_and_once(self):
        size = imgui.SizeCallbackData(V(1, 2), V(3, 4), V(5, 6))
        self.assertEqual((vec(size.Pos), vec(size.CurrentSize), vec(size.DesiredSize), size.UserData),
                         ((1, 2), (3, 4), (5, 6), None))
        size.Pos.x = 9
        self.assertEqual(size.Pos.x, 9)
        for args in [(), (V(0, 0),) * 2, (V(0, 0),) * 4]:
            self.assertRaises(TypeError, imgui.SizeCallbackData, *args)
        payload = imgui.Payload()
        self.assertEqual((payload.Data, payload.DataFrameCount, payload.IsDataType(""), payload.IsPreview()),
                         (None, -1, False, False))
        payload.DataFrameCount = 3
        self.assertEqual((payload.IsDataType(""), payload.IsDataType("x")), (True, False))
        self.assertRaises(TypeError, setattr, payload, "Data", None)
        once = imgui.OnceUponAFrame()
        self.assertEqual(once.RefFrame, -1)
        for _ in range(2):
            with Frame():
                self.assertEqual([bool(once), bool(once), bool(once)], [True, False, False])
        self.assertIsNone(imgui.GetDragDropPayload_PyId())


class FontTest(unittest.TestCase):
    def test_glyph_ranges_builder(self):
        builder = imgui.ImFontGlyphRangesBuilder()
        self.assertEqual((len(builder.UsedChars), set(builder.UsedChars)), (2048, {0}))
        builder.AddChar(65)
        builder.AddChar(66)
        builder.SetBit(70)
        self.assertEqual([builder.GetBit(n) for n in (65, 66, 67, 70)], [True, True, False, True])
        ranges = imgui.ImVector_ImDrawIdx()
        builder.BuildRanges(ranges)
        self.assertEqual(list(ranges), [65, 66, 70, 70, 0])
        text = imgui.ImFontGlyphRangesBuilder()
        text.AddText("xé")
        self.assertEqual([n for n in range(65536) if text.GetBit(n)], [ord("x"), ord("é")])
        for call in (lambda: builder.GetBit(65536), lambda: builder.SetBit(65536), lambda: builder.SetBit(2 ** 40)):
            self.assertRaises(IndexError, call)
        builder.UsedChars = imgui.ImVector_uint()
        self.assertRaises(IndexError, builder.GetBit, 5)
        self.assertRaises(RuntimeError, builder.BuildRanges, ranges)
        builder.Clear()
        self.assertFalse(builder.GetBit(65))

    def test_records(self):
        glyph = imgui.ImFontGlyph(1, 2, 3, 4, 5, 6, 7, 8, 9)
        self.assertEqual([getattr(glyph, n) for n in "X0 Y0 X1 Y1 U0 V0 U1 V1".split()], [2, 3, 4, 5, 6, 7, 8, 9])
        self.assertRaises(TypeError, imgui.ImFontGlyph)
        config = imgui.ImFontConfig()
        self.assertEqual((config.FontData, config.FontDataSize, config.FontDataOwnedByAtlas, config.SizePixels,
                          config.MergeMode, config.RasterizerMultiply, config.GlyphMaxAdvanceX, config.DstFont),
                         (None, 0, True, 0.0, False, 1.0, imgui.FLT_MAX, None))
        atlas = imgui.ImFontAtlas()
        self.assertEqual((len(atlas.Fonts), atlas.TexGlyphPadding), (0, 1))
        font = imgui.ImFont()
        self.assertEqual((font.GetDebugName(), font.IsLoaded()), ("<unknown>", False))

    def test_fonts_live_with_their_atlas(self):
        atlas = imgui.ImFontAtlas()
        font = atlas.AddFontDefault()
        # The library in use ties a font to its atlas and source when the atlas is built.
        self.assertEqual((font.IsLoaded(), font.GetDebugName(), len(atlas.Fonts)), (False, "<unknown>", 1))
        self.assertRaises(RuntimeError, atlas.AddFont, imgui.ImFontConfig())
        merge = imgui.ImFontConfig()
        merge.MergeMode = True
        self.assertRaises(ValueError, imgui.ImFontAtlas().AddFontDefault, merge)
        atlas.ClearFonts()
        self.assertRaisesRegex(RuntimeError, "cleared", font.IsLoaded)
        other = imgui.ImFontAtlas()
        kept = other.AddFontDefault()
        del other
        gc.collect()
        self.assertRaisesRegex(RuntimeError, "destroyed", kept.GetDebugName)
        core = imgui.GetIO().Fonts
        for call in (core.ClearFonts, core.Clear, core.Fonts[0].ClearOutputData):
            self.assertRaises(RuntimeError, call)
        with Frame() as dl:
            self.assertRaises(RuntimeError, core.AddFontDefault)
            foreign = imgui.ImFontAtlas()
            self.assertRaises(ValueError, imgui.PushFont, foreign.AddFontDefault())
            start = dl.VtxCount()
            imgui.GetFont().RenderText(dl, 13.0, V(0, 0), WHITE, imgui.ImVec4(0, 0, 100, 100), "ab", None)
            imgui.GetFont().RenderChar(dl, 13.0, V(0, 0), WHITE, ord("c"))
            self.assertGreater(dl.VtxCount(), start)
            # Fonts without glyphs draw nothing, and read nothing they do not have.
            for empty in (imgui.ImFont(), foreign.Fonts[0]):
                start = dl.VtxCount()
                empty.RenderText(dl, 13.0, V(0, 0), WHITE, imgui.ImVec4(0, 0, 100, 100), "ab", None, 50.0)
                empty.RenderChar(dl, 13.0, V(0, 0), WHITE, ord("c"))
                self.assertEqual(dl.VtxCount(), start)
                self.assertRaises(RuntimeError, empty.AddRemapChar, 1, 2)
                self.assertTrue(empty.IsGlyphRangeUnused(0, 0xFFFFFFFF))


class UtilityFunctionTest(unittest.TestCase):
    def test_colours_text_and_settings(self):
        self.assertEqual(imgui.ColorConvertRgbToHsv(1, 0, 0, 9, 9, 9), (0.0, 1.0, 1.0))
        self.assertEqual(imgui.ColorConvertHsvToRgb(0, 0, 0.5, 9, 9, 9), (0.5, 0.5, 0.5))
        self.assertEqual(imgui.ColorConvertFloat4ToU32(imgui.ColorConvertU32ToFloat4(in_=0xFF0000FF)), 0xFF0000FF)
        with Frame():
            size = imgui.CalcTextSize("abc")
            self.assertGreater(size.x, 0)
            size.x = 0
            self.assertGreater(imgui.CalcTextSize("abc").x, 0)
            self.assertEqual(imgui.CalcTextSize("ab##c", hide_text_after_double_hash=True).x,
                             imgui.CalcTextSize("ab").x)
        text = imgui.SaveIniSettingsToMemory()
        self.assertIn("[Window][drawing]", text)
        imgui.LoadIniSettingsFromMemory(text)
        self.assertRaises(ValueError, imgui.LoadIniSettingsFromMemory, "ab", 3)
        self.assertEqual(imgui.GetStyleColorName(imgui.ImGuiCol_Text), "Text")
        self.assertRaises(IndexError, imgui.GetStyleColorName, imgui.ImGuiCol_COUNT)
        self.assertFalse(imgui.DebugCheckVersionAndDataLayout("0.1", 1, 2, 3, 4, 5, 6))

    def test_mouse_and_items(self):
        with Frame():
            self.assertTrue(imgui.IsMousePosValid() == imgui.IsMousePosValid(imgui.GetMousePos()))
            self.assertFalse(imgui.IsMousePosValid(V(-imgui.FLT_MAX, -imgui.FLT_MAX)))
            self.assertEqual(vec(imgui.GetMouseDragDelta()), (0, 0))
            imgui.Button("b")
            self.assertEqual(imgui.GetItemID(), imgui.GetID("b"))
            self.assertFalse(imgui.IsItemClicked())
            self.assertTrue(imgui.IsRectVisible(V(1, 1)))
            imgui.PushClipRect(V(0, 0), V(5, 5), True)
            imgui.PopClipRect()
            imgui.BeginDisabled()
            imgui.EndDisabled()
            for name, call, error in [("button 5", lambda: imgui.IsMouseDown(5), IndexError),
                                      ("pop without push", imgui.PopClipRect, RuntimeError),
                                      ("end without begin", imgui.EndDisabled, RuntimeError),
                                      ("cursor past the list", lambda: imgui.SetMouseCursor(99), ValueError),
                                      ("focus offset", lambda: imgui.SetKeyboardFocusHere(-2), ValueError)]:
                with self.subTest(name=name):
                    self.assertRaises(error, call)
            imgui.SetNextFrameWantCaptureMouse(True)
        with Frame():
            self.assertTrue(imgui.GetIO().WantCaptureMouse)

    def test_state_storage_is_kept_while_set(self):
        with Frame():
            storage = imgui.Storage()
            storage.SetInt(7, 42)
            imgui.SetStateStorage(storage)
            del storage
            gc.collect()
            self.assertEqual(imgui.GetStateStorage().GetInt(7), 42)
            self.assertRaises(TypeError, imgui.SetStateStorage, None)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
