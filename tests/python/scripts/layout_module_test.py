"""quorvelc.layout: the layout tree for scripts, with its numbers, references, refusals and error texts."""
import gc
import math
import unittest

import quorvelc as qv

L = qv.layout


def laid_out_row(*widths):
    root = L.Node()
    root.setFlexDirection(L.FlexDirection.Row)
    children = []
    for width in widths:
        child = L.Node(root)
        child.setWidth(width)
        children.append(child)
    root.calculateLayout(100, 50)
    return root, children


class LayoutModuleTest(unittest.TestCase):
    def test_enumerations_keep_the_engine_values_and_stay_in_their_class(self):
        cases = [
            (L.Position, {"Static": 0, "Relative": 1, "Absolute": 2}),
            (L.Direction, {"Inherit": 0, "LTR": 1, "RTL": 2}),
            (L.Gutter, {"Column": 0, "Row": 1, "All": 2}),
            (L.FlexDirection, {"Column": 0, "ColumnReverse": 1, "Row": 2, "RowReverse": 3}),
            (L.Justify, {"FlexStart": 0, "Center": 1, "FlexEnd": 2, "SpaceBetween": 3, "SpaceAround": 4,
                         "SpaceEvenly": 5}),
            (L.Align, {"Auto": 0, "FlexStart": 1, "Center": 2, "FlexEnd": 3, "Stretch": 4, "Baseline": 5,
                       "SpaceBetween": 6, "SpaceAround": 7, "SpaceEvenly": 8}),
            (L.Display, {"Flex": 0, "Off": 1}),
            (L.Edge, {"Left": 0, "Top": 1, "Right": 2, "Bottom": 3, "Start": 4, "End": 5, "Horizontal": 6,
                      "Vertical": 7, "All": 8}),
            (L.Wrap, {"NoWrap": 0, "Wrap": 1, "WrapReverse": 2}),
        ]
        for enumeration, members in cases:
            with self.subTest(enumeration=enumeration.__name__):
                self.assertEqual({m.name: int(m) for m in enumeration}, members)
                for name in members:
                    self.assertFalse(hasattr(L, name) and getattr(L, name) is getattr(enumeration, name))
        self.assertEqual(L.__doc__, "Layout module")

    def test_constructor_configurations(self):
        config, other = L.Config(), L.Config()
        root = L.Node()
        self.assertIsNone(root.getConfig())
        scaled = L.Node(config=config)
        self.assertIs(L.Node(scaled).getConfig(), config)
        self.assertIs(L.Node(scaled, other).getConfig(), other)
        self.assertIs(L.Node(parent=root).getParent(), root)

    def test_config_scale_factor_and_its_refusals(self):
        config = L.Config()
        self.assertEqual((config.getScaleFactor(), config.getPointScaleFactor()), (1.0, 1.0))
        config.setScaleFactor(2)
        root = L.Node(None, config)
        child = L.Node(root)
        child.setWidth(100)
        root.calculateLayout(300, math.nan)
        self.assertEqual((root.getComputedWidth(), child.getComputedWidth()), (600.0, 200.0))
        with self.assertRaisesRegex(RuntimeError, "^Scale factor should be greater than zero$"):
            config.setScaleFactor(0)
        with self.assertRaisesRegex(RuntimeError, "^Scale factor should not be less than zero$"):
            config.setPointScaleFactor(-1)

    def test_names_paths_and_find(self):
        window = L.Node()
        window.setName("window")
        root = L.Node(window)
        root.setName("root")
        self.assertEqual((window.getPath(), root.getPath(), L.Node().getPath()), ("/window", "/window/root", "/"))
        self.assertIs(L.find("root"), root)
        self.assertIsNone(L.find("nobody"))
        again = L.Node()
        again.setName("root")
        self.assertIs(L.find("root"), again)
        self.assertEqual(again.getUniqueName(), "##Yoga_root")
        fresh = L.Node()
        self.assertEqual(fresh.getUniqueName(), "##Yoga_%d" % fresh.getId())
        self.assertIs(root.getLayout(), root)

    def test_a_dropped_node_leaves_its_parent_at_once(self):
        parent = L.Node()
        child = L.Node(parent)
        child.setName("dropped")
        self.assertEqual(parent.getChildCount(), 1)
        del child
        gc.collect()
        self.assertEqual(parent.getChildCount(), 0)
        self.assertIsNone(L.find("dropped"))
        self.assertIsNone(parent.getChild(0))

    def test_set_parent_detaches_first(self):
        first, second = L.Node(), L.Node()
        child = L.Node(first)
        child.setParent(second)
        self.assertIs(child.getParent(), second)
        self.assertEqual(first.getChildCount(), 0)
        self.assertIs(second.getChild(0), child)
        with self.assertRaises(ValueError):
            second.setParent(child)
        self.assertIs(child.getParent(), second)

    def test_engine_error_texts(self):
        parent, other = L.Node(), L.Node()
        child = L.Node(parent)
        cases = [
            (lambda: other.insertChild(child, 0), "Child already has a owner, it must be removed first."),
            (lambda: parent.markDirty(),
             "Only leaf nodes with custom measure functions should manually mark themselves as dirty"),
            (lambda: parent.reset(), "Cannot reset a node which still has children attached"),
            (lambda: child.reset(), "Cannot reset a node still attached to a owner"),
        ]
        for call, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as raised:
                    call()
                self.assertEqual(str(raised.exception), text)

    def test_refused_arguments(self):
        node, other = L.Node(), L.Node()
        with self.assertRaises(IndexError):
            node.insertChild(other, 1)
        self.assertIsNone(other.getParent())
        for call in (lambda: node.insertChild(None, 0), lambda: node.removeChild(None), lambda: node.copyStyle(None),
                     lambda: node.setParent(None), lambda: L.intersect(node, None), lambda: node.getChild(-1),
                     lambda: node.setMargin(1, "All"), lambda: node.setAlwaysFormsContainingBlock(1),
                     lambda: node.insertChild(child=other, index=0)):
            with self.assertRaises(TypeError):
                call()

    def test_calls_after_free_raise(self):
        parent = L.Node()
        child = L.Node(parent)
        grandchild = L.Node(child)
        child.freeRecursive()
        self.assertEqual(parent.getChildCount(), 0)
        for node in (child, grandchild):
            with self.assertRaisesRegex(RuntimeError, "^Layout node has been freed$"):
                node.setWidth(1)
        single = L.Node()
        single.free()
        with self.assertRaisesRegex(RuntimeError, "freed"):
            single.getPath()

    def test_numbers_cross_as_plain_floats(self):
        node = L.Node()
        self.assertTrue(math.isnan(node.getWidth()))
        node.setWidthPercent(40)
        self.assertEqual(node.getWidth(), 40.0)
        self.assertTrue(math.isnan(node.getMinHeight()))
        self.assertTrue(math.isnan(node.getPosition(L.Edge.Left)))
        node.setPosition(3, L.Edge.Top)
        self.assertEqual(node.getPosition(L.Edge.Top), 3.0)
        self.assertEqual(node.getGap(L.Gutter.Row), 0.0)
        node.setMargin(margin=4, edge=L.Edge.Top)
        node.calculateLayout()
        self.assertEqual((node.getComputedWidth(), node.getMargin(L.Edge.Top)), (0.0, 4.0))
        self.assertEqual(node.getMargin(L.Edge.All), 0.0)
        self.assertTrue(math.isnan(node.getComputedMargin(L.Edge.All)))
        node.setFlexDirection(2)
        self.assertIs(node.getFlexDirection(), L.FlexDirection.Row)

    def test_visibility(self):
        node = L.Node()
        node.hide()
        self.assertEqual((node.isVisible(), node.isHidden(), node.getDisplay()), (False, True, L.Display.Off))
        node.show()
        self.assertEqual((node.isVisible(), node.isHidden()), (True, False))

    def test_intersect_counts_shared_edges(self):
        _, (a, b, c) = laid_out_row(30, 20, 10)
        cases = [((a, b), True), ((b, a), True), ((a, c), False), ((a, a), True)]
        for (first, second), expected in cases:
            with self.subTest(first=first.getId(), second=second.getId()):
                self.assertIs(L.intersect(first, second), expected)
        rect = b.getRect()
        self.assertIsInstance(rect, qv.types.Rect2D)

    def test_gui_classes_are_not_bound_yet(self):
        _, (a,) = laid_out_row(30)
        # Outside a GUI window, and before the node made one, there is no list to give.
        self.assertIsNone(a.getDrawList())
        for call in (a.getTopLeft, a.getSize, a.getBottomRight, a.createDrawList, a.getDrawList):
            with self.subTest(call=call.__name__):
                with self.assertRaises(TypeError):
                    call()

    def test_unregistered_engine_types_are_not_supported(self):
        node = L.Node()
        for name in ("setOverflow", "getOverflow", "setMeasureFunc", "setDirtiedFunc", "getComputedLayout"):
            with self.subTest(name=name):
                with self.assertRaisesRegex(TypeError, "^Node.%s is not supported" % name):
                    getattr(node, name)(*([0] if name.startswith("set") else []))
        node.unsetMeasureFunc()
        node.unsetDirtiedFunc()
        self.assertIsNone(L.widgetUnderCursor())


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
