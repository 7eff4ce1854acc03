// quorvelc.widgets.Widget from Python under input fed through the library's IO record between frames: which hooks of
// a Python subclass the base draw fires, the button clamping and drag queries, a zero-sized widget, an override that
// raises, and a widget's life tied to its Python object. Then the concrete widgets: a Python panel of a slider and a
// check button, the hovered widget, widgets and labels dropped mid-frame, widgets drawn before layout placed them,
// and the edge cases of the editing, display and view widgets, image data conversion among them.
#include <quorvel/quorvel.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <string>

namespace {

QV_TEST_START_CORE();

// Falls in the widget that place() puts at (20, 20)-(120, 60), the first one under the root.
const ImVec2 kInside{60.0f, 40.0f};
// Still over the 400 x 400 window that frame() opens but clear of the first placed widget, so
// moving here from kInside leaves the widget and not the window.
const ImVec2 kOutside{300.0f, 300.0f};
// On the 800 x 600 display yet beyond the 400 x 400 window, for frames in which nothing may be
// hovered.
const ImVec2 kFar{700.0f, 500.0f};

// Python names outlive the run() call that made them, so a test can define a widget in one call,
// draw it in later frames and read the results with eval(). SetUp rebinds `calls`, `root` and the
// classes, which means a test must not count on names left by another one.
class PythonWidget : public testing::Test {
protected:
    // Spy overrides a single hook, while All gets an override for each of ten, attached in a loop.
    // The outer lambda binds the name at once; a plain closure over `name` would make every hook
    // report the last one. Vectors and rectangles are flattened to tuples of numbers so that
    // `calls` can be compared as text.
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        // Without a file name ImGui neither loads nor saves window settings, so no state passes
        // between runs through the disk.
        io.IniFilename = nullptr;
        // A root of 400 x 400 at the screen's corner, with one 100 x 40 widget at (20, 20) under it.
        run("import gc, imgui, quorvelc\n"
            "from quorvelc import widgets\n"
            "calls = []\n"
            "class Spy(widgets.Widget):\n"
            "    def onClicked(self, button):\n"
            "        calls.append(('onClicked', button))\n"
            "class All(widgets.Widget):\n"
            "    pass\n"
            "for name in ('onDoubleClicked', 'onEntered', 'onExited', 'onHovered', 'onActivated', 'onDeactivated',\n"
            "             'onResized', 'onMoved', 'onGeometryChanged', 'onClicked'):\n"
            "    setattr(All, name, (lambda n: lambda self, *a: calls.append((n,) + tuple(\n"
            "        (v.x, v.y) if isinstance(v, imgui.ImVec2) else\n"
            "        (v.topLeft.x, v.topLeft.y, v.bottomRight.x, v.bottomRight.y) if hasattr(v, 'topLeft') else v\n"
            "        for v in a)))(name))\n"
            "root = quorvelc.layout.Node()\n"
            "root.setWidth(400)\n"
            "root.setHeight(400)\n"
            "def place(widget, height=40):\n"
            "    widget.setWidth(100)\n"
            "    widget.setHeight(height)\n"
            "    widget.setMargin(20, quorvelc.layout.Edge.All)\n"
            "    root.calculateLayout(400, 400)\n"
            "    return widget\n");
        // A second of GUI time passes, so that no click of an earlier test makes this test's first one double.
        io.DeltaTime = 1.0f;
        // This frame also moves the mouse off the window and releases the three buttons, so a
        // press left held by an earlier test ends here, before the new test places any widget.
        frame("", kFar);
        // The tests' own frames need the short step again: the three frames of a click have to
        // follow each other closely in GUI time.
        io.DeltaTime = 1.0f / 60.0f;
    }
    // Emptying the root and collecting garbage releases widgets held in reference cycles now and
    // not at some random point in a later test, where their removal could upset its child counts.
    void TearDown() override { run("root.removeAllChildren()\ncalls.clear()\ngc.collect()\n"); }

    // ASSERT_EQ leaves only this helper, so after a Python error the test is marked failed but
    // carries on with its next line. The first failure reported is therefore the one to read;
    // later ones may just follow from it.
    void run(const std::string& source) { ASSERT_EQ(QvExecutePython(source), kSuccess) << QvPythonGetBuffer(); }
    // The result comes back as text in Python's repr form, which is why expected values are
    // written with Python's quotes, tuple commas and True or None.
    std::string eval(const std::string& expression) { return QvEvalPython("", expression); }

    // One frame of a full-screen window whose body is `body`, the mouse where given with `button` held or not.
    void frame(const std::string& body, ImVec2 mouse, bool down = false, int button = 0) {
        // The body is pasted at module level between Begin and End, so its lines must start at
        // column 0 and the names it assigns stay available afterwards. If it raises, End and
        // Render are skipped and ImGui is left inside an open frame; a body that expects an
        // exception has to catch it itself.
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        // All three buttons are written each time, so a frame with `down` false is also the
        // release of whatever the frame before it held.
        for (int b = 0; b < 3; ++b)
            io.MouseDown[b] = down && b == button;
        // The window has the root's size and sits at the origin, so layout coordinates and mouse
        // coordinates are the same numbers: a widget laid out at (20, 20) is hit at (20, 20).
        run("imgui.NewFrame()\n"
            "imgui.SetNextWindowPos(imgui.ImVec2(0, 0))\n"
            "imgui.SetNextWindowSize(imgui.ImVec2(400, 400))\n"
            "imgui.Begin('widgets', None, imgui.ImGuiWindowFlags_NoDecoration)\n" +
            body + "\nimgui.End()\nimgui.Render()\n");
    }
    // Three frames: hover, press, release. ImGui picks the hovered window from what earlier frames
    // submitted, so the first frame lets the hover settle before the button goes down. Tests rely
    // on the count: a body that appends once per draw adds three entries, and index -2 is the
    // press.
    void click(const std::string& body, ImVec2 at, int button = 0) {
        frame(body, at);
        frame(body, at, true, button);
        frame(body, at);
    }
};

// Three frames are drawn but only the press may reach the override; a hook fired for as long as
// the button is down or hovered would add more entries.
TEST_F(PythonWidget, AClickFiresTheOneOverriddenHookOnce) {
    run("w = place(Spy(root))\n");
    click("w.draw()", kInside);
    EXPECT_EQ(eval("calls"), "[('onClicked', 0)]");
}

TEST_F(PythonWidget, EveryHookFiresInItsOrderWithItsArguments) {
    run("w = place(All(root))\n");
    // The first draw reports the geometry as news: size 100 x 40, corner (20, 20), then the
    // rectangle whose far corner is 20 + 100 = 120 and 20 + 40 = 60. The mouse is elsewhere, so no
    // hover hook mixes in.
    frame("w.draw()", kOutside);
    EXPECT_EQ(eval("calls"), "[('onResized', (100.0, 40.0)), ('onMoved', (20.0, 20.0)), "
                             "('onGeometryChanged', (20.0, 20.0, 120.0, 60.0))]");
    // From here the geometry hooks must stay silent, since the widget neither moves nor changes
    // size. The expected list splits by frame into entered and hovered, then hovered, activated
    // and clicked, then hovered and deactivated.
    run("calls.clear()");
    click("w.draw()", kInside);
    // The GUI reports a click on the press; the release only ends the activation.
    EXPECT_EQ(eval("calls"), "[('onEntered',), ('onHovered',), ('onHovered',), ('onActivated',), ('onClicked', 0), "
                             "('onHovered',), ('onDeactivated',)]");
    run("calls.clear()");
    // Leaving fires the exit hook alone: onHovered stops in the same frame, without a last call.
    frame("w.draw()", kOutside);
    EXPECT_EQ(eval("calls"), "[('onExited',)]");
}

TEST_F(PythonWidget, ButtonsOutsideTheRangeClampAndDragsNeedTheWidgetActive) {
    // The second widget stacks below the first, its top at 60 + 20 + 200 = 280, so the mouse at y
    // = 40 never touches it. Each entry of `seen` asks for one button below the range and one
    // above it, then for the same drag on both widgets.
    run("w = place(widgets.Widget(root))\nother = place(widgets.Widget(root))\nother.setMargin(200, "
        "quorvelc.layout.Edge.Top)\nroot.calculateLayout(400, 400)\nseen = []\n");
    const std::string body = "w.draw()\nother.draw()\nseen.append((w.isClicked(-1), w.isClicked(7), "
                             "other.isDragging(0, 1), w.isDragging(0, 1)))";
    // A click shows in the frame of the press, the one before the last.
    click(body, kInside);
    // Button -1 is read as 0, the one pressed, while 7 is read as another button and stays False.
    EXPECT_EQ(eval("seen[-2]"), "(True, False, False, False)");
    // Pressing button 2 turns the answers round: 7 now clamps to the pressed button and -1 does
    // not.
    click(body, kInside, 2);
    EXPECT_EQ(eval("seen[-2]"), "(False, True, False, False)");
    // The press lands on the first widget and the next frame moves the held mouse 30 pixels right,
    // to (90, 40). The same button and movement are seen by both widgets, but only the one that
    // took the press answers True.
    frame(body, kInside, true);
    frame(body, ImVec2(kInside.x + 30.0f, kInside.y), true);
    EXPECT_EQ(eval("seen[-1][2:]"), "(False, True)");
    frame(body, kInside);
}

TEST_F(PythonWidget, AWidgetWithoutHeightIsNeverHitAndFiresNothing) {
    // With no height the widget is the line from (20, 20) to (120, 20). Not even the resize and
    // move hooks of a first draw are expected, so a widget collapsed by its layout stays silent
    // until it has an area.
    run("w = place(All(root), height=0)\nseen = []\n");
    click("w.draw()\nseen.append((w.isHovered(), w.isClicked(), w.isActive(), w.isActivated()))", kInside);
    EXPECT_EQ(eval("calls"), "[]");
    EXPECT_EQ(eval("seen"), "[(False, False, False, False), (False, False, False, False), "
                            "(False, False, False, False)]");
}

TEST_F(PythonWidget, ARaisingOverrideRaisesInTheDrawAndFiresAgainNextTime) {
    // The resize hook comes before the move hook, so raising in the first shows whether the draw
    // stops there. onMoved only records its call: an entry from it would mean the draw went on
    // with an exception pending.
    run("class Failing(widgets.Widget):\n"
        "    def onResized(self, size):\n"
        "        calls.append('onResized')\n"
        "        raise ValueError('no room')\n"
        "    def onMoved(self, corner):\n"
        "        calls.append('onMoved')\n"
        "w = place(Failing(root))\n"
        "outcomes = []\n");
    // The exception is caught inside the body because frame() still has to close the window and
    // render after it.
    const std::string body = "try:\n"
                             "    w.draw()\n"
                             "    outcomes.append('drawn')\n"
                             "except ValueError as error:\n"
                             "    outcomes.append(str(error))";
    frame(body, kOutside);
    // Nothing changed between the two frames, yet the resize is reported again: a size whose hook
    // raised does not count as delivered.
    frame(body, kOutside);
    EXPECT_EQ(eval("outcomes"), "['no room', 'no room']");
    EXPECT_EQ(eval("calls"), "['onResized', 'onResized']") << "the hooks after the failing one did not fire";
}

TEST_F(PythonWidget, AnOverrideCallingItsBaseRunsOnce) {
    // The call through super() must end in the base class. If it were dispatched back to the
    // Python override, the override would call itself again and `calls` would grow past one entry.
    run("class Polite(widgets.Widget):\n"
        "    def onClicked(self, button):\n"
        "        calls.append(button)\n"
        "        super().onClicked(button)\n"
        "w = place(Polite(root))\n");
    click("w.draw()", kInside);
    EXPECT_EQ(eval("calls"), "[0]");
}

TEST_F(PythonWidget, AWidgetLivesAsLongAsItsPythonObject) {
    // Both widgets hang under the same root, and only `dropped` loses its Python name later.
    // Looking a child up returns the very object Python made, not a new wrapper, and a widget is
    // its own layout node.
    run("kept = place(widgets.Widget(root))\ndropped = place(Spy(root))\n");
    EXPECT_EQ(eval("(root.getChildCount(), kept.getLayout() is kept, root.getChild(1) is dropped)"), "(2, True, True)");
    // The root does not own its children: once the last Python reference goes, the widget takes
    // itself out of the tree and its sibling moves up to fill index 0. Code that builds an
    // interface must therefore keep its widgets in variables or attributes.
    run("del dropped\ngc.collect()\n");
    EXPECT_EQ(eval("root.getChildCount()"), "1");
    EXPECT_EQ(eval("root.getChild(0) is kept"), "True");
}

TEST_F(PythonWidget, MisuseRaises) {
    // A parent must be a real node, so None and 5 are refused at construction. The draw runs
    // through run() and not frame(), hence between frames, and it has to raise instead of reaching
    // ImGui with no window open.
    run("outcomes = []\n"
        "for call in (lambda: widgets.Widget(None), lambda: widgets.Widget(5)):\n"
        "    try:\n"
        "        call()\n"
        "    except TypeError:\n"
        "        outcomes.append('TypeError')\n"
        "w = widgets.Widget(root)\n"
        "try:\n"
        "    w.draw()\n"
        "except RuntimeError:\n"
        "    outcomes.append('no frame')\n");
    EXPECT_EQ(eval("outcomes"), "['TypeError', 'TypeError', 'no frame']");
}

// A panel as the interface builds one: a Python widget holding a slider and a check button, drawn each frame with
// the values it keeps. A click on its own free area reaches its override once; a drag on the slider edits once; a
// click on the check button toggles it.
TEST_F(PythonWidget, APythonPanelDrawsItsControlsAndSeesOneClickAndOneEdit) {
    // The panel keeps the values and the controls only report changes, so each draw passes the
    // current value in and stores the result when told of an edit. The base draw comes first, then
    // the controls laid out within the panel. place() sets a width of 100, so the layout has to
    // run again after the panel is widened to 300.
    run("class Panel(widgets.Widget):\n"
        "    def __init__(self, parent):\n"
        "        super().__init__(parent)\n"
        "        self.slider = widgets.SliderScalar(self, 'amount', 0.0, 1.0)\n"
        "        self.slider.setWidth(300)\n"
        "        self.slider.setHeight(30)\n"
        "        self.check = widgets.SmallCheckButton(self, 3)\n"
        "        self.check.setWidth(30)\n"
        "        self.check.setHeight(30)\n"
        "        self.value, self.checked, self.edits = 0.25, False, 0\n"
        "    def onClicked(self, button):\n"
        "        calls.append(('panel', button))\n"
        "    def draw(self):\n"
        "        super().draw()\n"
        "        result = self.slider.draw(self.value)\n"
        "        if result.edited:\n"
        "            self.edits += 1\n"
        "            self.value = result.value\n"
        "        if self.check.draw(self.checked):\n"
        "            self.checked = not self.checked\n"
        "panel = place(Panel(root), height=120)\n"
        "panel.setWidth(300)\n"
        "root.calculateLayout(400, 400)\n");
    // The slider spans (20, 20)-(320, 50), the button (20, 50)-(50, 80), the panel's free area lies below.
    click("panel.draw()", ImVec2(200.0f, 120.0f));
    EXPECT_EQ(eval("calls"), "[('panel', 0)]");
    // One drag across five frames: hover, press at x = 100, move to x = 250 while held, release,
    // and a frame more to catch a late report. An edit reported on every frame of the drag would
    // push `edits` above 1.
    frame("panel.draw()", ImVec2(100.0f, 35.0f));
    frame("panel.draw()", ImVec2(100.0f, 35.0f), true);
    frame("panel.draw()", ImVec2(250.0f, 35.0f), true);
    frame("panel.draw()", ImVec2(250.0f, 35.0f));
    frame("panel.draw()", ImVec2(250.0f, 35.0f));
    EXPECT_EQ(eval("(panel.edits, panel.value != 0.25)"), "(1, True)") << eval("panel.value");
    // The point lies in the button's square. The toggle must happen in just one of the click's
    // three frames, as a second one would turn the value back to False.
    click("panel.draw()", ImVec2(35.0f, 65.0f));
    EXPECT_EQ(eval("panel.checked"), "True");
}

TEST_F(PythonWidget, TheWidgetUnderTheCursorIsTheHoveredOne) {
    // The query is made inside the frame, after the draw. It has to give back the same Python
    // object, subclass included, and None once the mouse rests on no widget.
    run("w = place(Spy(root))\nseen = []\n");
    const std::string body = "w.draw()\nseen.append(quorvelc.layout.widgetUnderCursor())";
    frame(body, kInside);
    frame(body, kOutside);
    EXPECT_EQ(eval("(seen[0] is w, seen[1])"), "(True, None)");
}

// Widgets dropped while a frame is being built: nothing the frame does afterwards reaches them.
TEST_F(PythonWidget, WidgetsDroppedMidFrameAreNotReachedAgain) {
    run("w = place(Spy(root))\n"
        "button = widgets.SmallCheckButton(root, 1)\n"
        "button.setLabel('first')\n"
        "label = button.getTextWidget()\n"
        "seen = []\n");
    // `w` is drawn under the mouse and then destroyed, so the hovered widget must be forgotten at
    // that moment and not at the next frame. Setting a new label replaces the text widget: the old
    // reference raises when used, while the button itself can be drawn again in the same frame.
    frame("w.draw()\n"
          "button.draw()\n"
          "del w\n"
          "gc.collect()\n"
          "seen.append(quorvelc.layout.widgetUnderCursor())\n"
          "button.setLabel('second')\n"
          "try:\n"
          "    label.setText('gone')\n"
          "except RuntimeError:\n"
          "    seen.append('retired')\n"
          "button.draw()\n",
          kInside);
    EXPECT_EQ(eval("seen"), "[None, 'retired']");
    // A label held by the caller keeps its button alive.
    run("label = button.getTextWidget()\ndel button\ngc.collect()\nlabel.setText('kept')\n");
    EXPECT_EQ(eval("root.getChildCount()"), "1");
}

// The editing controls' edge cases.
TEST_F(PythonWidget, InputWidgetEdgeCases) {
    // `flag` lies at (20, 20) and `locked` starts at y = 60 + 20 + 200 = 280, so the two clicks,
    // at y = 40 and y = 300, each hit one of them.
    run("flag = place(widgets.SliderBoolean(root, 'flag'))\n"
        "locked = place(widgets.SmallCheckButton(root, 2))\n"
        "locked.setMargin(200, quorvelc.layout.Edge.Top)\n"
        "root.calculateLayout(400, 400)\n"
        "vector = quorvelc.types.Vector(1, 2, 3)\n"
        "three = widgets.SliderScalar3(root, 'v')\n"
        "seen = []\n");
    // The body draws both controls in each frame, so the two clicks leave six pairs in `seen`: the
    // first three for the click on the flag, the rest for the one on the locked button. `draw` may
    // return True just once for the flag, and never for the button that is not editable.
    click("seen.append((flag.draw(True), locked.draw(False, editable=False)))", kInside);
    click("seen.append((flag.draw(True), locked.draw(False, editable=False)))", ImVec2(60.0f, 300.0f));
    EXPECT_EQ(eval("seen[0]"), "(False, False)") << "no interaction in the first frame";
    EXPECT_EQ(eval("[s[0] for s in seen[:3]].count(True), [s[1] for s in seen]"),
              "(1, [False, False, False, False, False, False])");
    // The flag was passed True throughout. value() holds the flipped state and clickValue() the
    // state the click began with, and the later draws without a click on it leave both alone.
    EXPECT_EQ(eval("(flag.value(), flag.clickValue())"), "(False, True)");
    run("three.setWidth(300)\nthree.setHeight(30)\nroot.calculateLayout(400, 400)\n");
    // With the mouse away the result carries the input vector unchanged and both flags are off, so
    // a caller can assign `value` without testing for an edit first.
    frame("result = three.draw(vector)", kFar);
    EXPECT_EQ(eval("(type(result).__name__, result.value == vector, result.edited, result.editing)"),
              "('SliderScalar3Rv', True, False, False)");
    run("s = widgets.SliderScalar(root, 's')\n"
        "s.setFillColor(None)\n"
        "s.setHandleColor(None)\n"
        "s.setResetValue(None)\n"
        "s.setStep(-1.0)\n"
        "c = widgets.LargeCheckButton(root, 4)\n"
        "c.setLabel('shown')\n"
        "shown = type(c.getTextWidget()).__name__\n"
        "c.setLabel('')\n");
    EXPECT_EQ(eval("(shown, c.getTextWidget(), type(c.getIconWidget()).__name__)"), "('Text', None, 'Icon')");
    // The generated signatures must show the default format strings as readable Python literals,
    // since help() and editors display this text.
    EXPECT_EQ(eval("('{:.2f}' in widgets.SliderScalar.__init__.__doc__, \"fmt: str = '{}'\" in "
                   "widgets.SliderInteger.__init__.__doc__)"),
              "(True, True)");
}

// A slider's result is a value of its own whether the caller keeps it, drops it at once, or only watches it through
// a weak reference (which may outlive the last reference a while, but never sees another value): a later draw, of the
// same slider or another, never changes a result handed out before.
TEST_F(PythonWidget, SliderResultsStayTheirOwnValues) {
    // `fields` copies a result into a plain tuple at the moment it is called, so the copy can be
    // compared later even when the result object is gone or has been changed.
    run("import weakref\n"
        "a = place(widgets.SliderScalar(root, 'a', 0.0, 1.0))\n"
        "b = place(widgets.SliderScalar(root, 'b', 0.0, 1.0))\n"
        "root.calculateLayout(400, 400)\n"
        "fields = lambda r: (type(r).__name__, r.value, r.clickValue, r.edited, r.editing)\n");
    // The draws alternate between the sliders while three results are kept, one is only watched
    // and others die at once, which would expose any storage shared between results. Values
    // outside the 0 to 1 range are clamped on the way: 2.0 comes back as 1.0 and the last -1.0 as
    // 0.0.
    frame("kept = [a.draw(0.25), b.draw(0.5), a.draw(0.75, editable=False)]\n"
          "watched = b.draw(0.125)\n"
          "watch = weakref.ref(watched)\n"
          "del watched\n"
          "dropped = [fields(s.draw(v)) for s, v in ((a, 0.375), (b, 0.625), (a, 2.0))]\n"
          "unchanged = watch() is None or fields(watch()) == ('SliderScalar2Rv', 0.125, 0.0, False, False)\n"
          "last = b.draw(-1.0)\n",
          kFar);
    // Three different ids prove three objects, because all of them are still alive when compared.
    EXPECT_EQ(eval("[fields(r) for r in kept], len({id(r) for r in kept})"),
              "([('SliderScalar2Rv', 0.25, 0.0, False, False), ('SliderScalar2Rv', 0.5, 0.0, False, False), "
              "('SliderScalar2Rv', 0.75, 0.0, False, False)], 3)");
    EXPECT_EQ(eval("unchanged"), "True");
    EXPECT_EQ(eval("dropped, fields(last)"),
              "([('SliderScalar2Rv', 0.375, 0.0, False, False), ('SliderScalar2Rv', 0.625, 0.0, False, False), "
              "('SliderScalar2Rv', 1.0, 0.0, False, False)], ('SliderScalar2Rv', 0.0, 0.0, False, False))");
}

TEST_F(PythonWidget, InputWidgetsRefuseBadArguments) {
    // `attempt` stores the exception's type name, so one list shows the outcomes in call order. A
    // string is refused as the list of enum values although it is a sequence, and so is a string
    // for a number. Making a slider with no entries is allowed; only drawing it fails.
    run("outcomes = []\n"
        "def attempt(call):\n"
        "    try:\n"
        "        call()\n"
        "        outcomes.append('ok')\n"
        "    except Exception as error:\n"
        "        outcomes.append(type(error).__name__)\n"
        "for make in (lambda: widgets.SliderBoolean(None, 'a'), lambda: widgets.SmallCheckButton(None, 1),\n"
        "             lambda: widgets.SliderScalar(parent=None, label='a'), lambda: widgets.CheckButton(root),\n"
        "             lambda: widgets.SliderEnum(root, 'e', [40000], ['big']),\n"
        "             lambda: widgets.SliderEnum(root, 'e', 'ab', ['a', 'b']),\n"
        "             lambda: widgets.SliderScalar(root, 'a', minVal='0')):\n"
        "    attempt(make)\n"
        "empty = place(widgets.SliderEnum(root, 'e', [], []))\n"
        "flag = widgets.SliderBoolean(root, 'flag')\n");
    // Drawing the empty enum with index 0 raises IndexError, and a plain 1 is not accepted where a
    // bool is expected.
    frame("attempt(lambda: empty.draw(0))\nattempt(lambda: flag.draw(1))", kFar);
    EXPECT_EQ(eval("outcomes"), "['TypeError', 'TypeError', 'TypeError', 'TypeError', 'TypeError', 'TypeError', "
                                "'TypeError', 'IndexError', 'TypeError']");
}

// A picture of w x h opaque red pixels as a PNG file, made with the standard library.
const char* const kPng =
    "import struct, zlib, base64\n"
    "def png(w, h):\n"
    "    raw = b''.join(b'\\x00' + b'\\xff\\x00\\x00\\xff' * w for _ in range(h))\n"
    "    def chunk(kind, data):\n"
    "        return (struct.pack('>I', len(data)) + kind + data +\n"
    "                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))\n"
    "    return (b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, "
    "0)) +\n"
    "            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))\n";

TEST_F(PythonWidget, DisplayWidgetEdgeCases) {
    // Defines png() and imports base64 for the code below, so it has to run first.
    run(kPng);
    // Without data the width is 150 and the ratio 1. A picture gives its own numbers: 8 x 4 has
    // width 8 and ratio 8 / 4 = 2. Replacing it with None brings the width back to 150 but keeps
    // the ratio of 2, which tells that row from the empty images above it. Bytes, a bytearray and
    // a list of ints are all accepted, and base64 text works with or without its data prefix.
    run("shapes = []\n"
        "def shape(image):\n"
        "    shapes.append((image.getWidth(), round(image.getAspectRatio(), 3)))\n"
        "for data in (None, b'', bytearray(), []):\n"
        "    shape(widgets.Image(root, data))\n"
        "shape(widgets.Image(root))\n"
        "picture = widgets.Image(root, png(8, 4))\n"
        "shape(picture)\n"
        "picture.replace(None)\n"
        "shape(picture)\n"
        "picture.replace(list(png(6, 3)))\n"
        "shape(picture)\n"
        "payload = base64.b64encode(png(4, 2)).decode()\n"
        "shape(widgets.ImageBase64(root, payload))\n"
        "shape(widgets.ImageBase64(root, 'data:image/png;base64,' + payload))\n"
        "shape(widgets.ImageButton(root, bytearray(png(5, 5))))\n");
    EXPECT_EQ(eval("shapes"), "[(150.0, 1.0), (150.0, 1.0), (150.0, 1.0), (150.0, 1.0), (150.0, 1.0), (8.0, 2.0), "
                              "(150.0, 2.0), (6.0, 2.0), (4.0, 2.0), (4.0, 2.0), (5.0, 1.0)]");
    EXPECT_EQ(eval("'color: int = 4294967295' in widgets.Text.__init__.__doc__"), "True");
}

TEST_F(PythonWidget, ImageDataOfTheWrongKindRaisesRuntimeErrorAndChangesNothing) {
    run(kPng);
    // Five bad inputs go through three calls each, giving 15 outcomes, and the missing parent adds
    // the 16th. The values 256 and -1 fall just outside a byte. The last line passes only the four
    // opening bytes of a PNG: they are proper byte values, so the constructor does not raise even
    // though they hold no whole picture.
    run("outcomes = []\n"
        "picture = widgets.Image(root, png(8, 4))\n"
        "for data in ([1, 256], 'abc', 5, [1, 'x'], [-1]):\n"
        "    for call in (lambda: widgets.Image(root, data), lambda: picture.replace(data),\n"
        "                 lambda: widgets.ImageButton(root, data)):\n"
        "        try:\n"
        "            call()\n"
        "        except RuntimeError:\n"
        "            outcomes.append('RuntimeError')\n"
        "        except Exception as error:\n"
        "            outcomes.append(type(error).__name__)\n"
        "try:\n"
        "    widgets.Image(None, b'')\n"
        "except TypeError:\n"
        "    outcomes.append('parent')\n"
        "four = widgets.Image(root, [137, 80, 78, 71])\n");
    EXPECT_EQ(eval("(set(outcomes[:-1]), len(outcomes), outcomes[-1])"), "({'RuntimeError'}, 16, 'parent')");
    // The two children are `picture` and `four`. A constructor that joined the tree before
    // checking its data would leave more.
    EXPECT_EQ(eval("(root.getChildCount(), picture.getWidth())"), "(2, 8.0)")
        << "no widget was made from bad data and the picture stayed";
}

TEST_F(PythonWidget, ARectangleShowsOnlyOnceItHasAColour) {
    run("rect = place(widgets.Rectangle(root))\nvertices = []\n");
    const std::string body = "rect.draw()";
    // The first pass renders an empty body as the baseline and the second adds the rectangle
    // without a colour. The window may emit vertices of its own, so the counts are compared with
    // each other and not with zero.
    for (int i = 0; i < 2; ++i) {
        frame(i == 0 ? "" : body, kFar);
        run("vertices.append(imgui.GetIO().MetricsRenderVertices)");
    }
    run("rect.setOverrideFillColor(0xFF0000FF)\nrect.setOverrideStrokeColor(0xFFFFFFFF)\n");
    // ImGui sets the vertex count when it renders, so the number is read after the frame has
    // ended.
    frame(body, kFar);
    run("vertices.append(imgui.GetIO().MetricsRenderVertices)");
    EXPECT_EQ(eval("(vertices[0] == vertices[1], vertices[2] > vertices[1])"), "(True, True)") << eval("vertices");
}

TEST_F(PythonWidget, ViewWidgetEdgeCases) {
    // A mouse area is built anew in each frame over an existing widget and queried at once. `flat`
    // has no height, which puts the top of `full` at 20 + 20 + 200 = 240, so the second click at y
    // = 260 lands on it.
    run("flat = place(widgets.Widget(root), height=0)\n"
        "full = place(widgets.Widget(root))\n"
        "full.setMargin(200, quorvelc.layout.Edge.Top)\n"
        "root.calculateLayout(400, 400)\n"
        "seen = []\n"
        "def areas():\n"
        "    a, b = widgets.MouseArea(flat), widgets.MouseArea(full)\n"
        "    seen.append(([a.isHovered(), a.isActive(), a.isClicked(), a.isActivated(), a.isDeactivated()],\n"
        "                 [b.isHovered(f) for f in (0, 1, 32, 1023)]))\n");
    // Two clicks make six entries. The area over the flat widget must answer False in all of them,
    // and the other one must be hovered in the last three whichever flags are passed.
    click("areas()", kInside);
    click("areas()", ImVec2(60.0f, 260.0f));
    EXPECT_EQ(eval("[s[0] for s in seen] == [[False] * 5] * 6"), "True") << eval("seen");
    EXPECT_EQ(eval("[s[1] for s in seen][3:] == [[True] * 4] * 3"), "True") << eval("seen");
    // Setting the same zoom twice must give the same target: the call computes it from its
    // arguments and does not add to the zoom already there.
    run("grid = widgets.Grid(root)\n"
        "grid.setZoom(imgui.ImVec2(100, 100), imgui.ImVec2(0, 0))\n"
        "first = grid.getZoomTarget()\n"
        "grid.setZoom(imgui.ImVec2(100, 100), imgui.ImVec2(0, 0))\n"
        "second = grid.getZoomTarget()\n");
    EXPECT_EQ(eval("((first.x, first.y), (second.x, second.y))"), "((10.0, 20.0), (10.0, 20.0))");
    EXPECT_EQ(eval("(lambda p: (p.isHovered, p.isActivated, p.isDeactivated))(widgets.NotePressState())"),
              "(False, False, False)");
    // The enumerators compare equal to their integers and can be looked up by number, but they are
    // reached only through their enum and are not copied into the module.
    EXPECT_EQ(eval("(widgets.GridColor.kRowDark == 1, widgets.TimelineUnit(1).name, hasattr(widgets, 'kRowDark'))"),
              "(True, 'kSeconds', False)");
    // The bare name `fail` is defined nowhere, so a colour that did not read back would raise
    // NameError and show up in the list. The parents must be given by position and must not be
    // None.
    run("outcomes = []\n"
        "def attempt(call):\n"
        "    try:\n"
        "        call()\n"
        "        outcomes.append('ok')\n"
        "    except Exception as error:\n"
        "        outcomes.append(type(error).__name__)\n"
        "timeline = widgets.Timeline(root)\n"
        "attempt(lambda: grid.getColor(9))\n"
        "attempt(lambda: grid.setColor(widgets.GridColor.kRow, 0xFF00FF00))\n"
        "attempt(lambda: grid.getColor(widgets.GridColor.kRow) == 0xFF00FF00 or fail)\n"
        "attempt(lambda: timeline.setColor(1, 5))\n"
        "attempt(lambda: widgets.Grid(parent=root))\n"
        "attempt(lambda: widgets.Timeline(None))\n"
        "attempt(lambda: widgets.OutlinerItem(None, 1))\n");
    // A mouse area raises IndexError for button 3, whereas Widget.isClicked clamps a button
    // outside the range.
    frame("a = widgets.MouseArea(full)\nattempt(lambda: a.isClicked(3))", kFar);
    EXPECT_EQ(eval("outcomes"), "['TypeError', 'ok', 'ok', 'ok', 'TypeError', 'TypeError', 'TypeError', 'IndexError']");
    EXPECT_EQ(eval("(timeline.getPlaybackRate(), timeline.getUnit() is widgets.TimelineUnit.kFrames)"), "(24, True)");
}

TEST_F(PythonWidget, AGraphViewKeepsItsSpacingsAtLeastOneAndDrawsInAFrame) {
    // A node spacing of 0.5 is raised to 1.0 while 30 is kept as it is. The draw in the loop
    // happens outside a frame and must raise; the same call inside one succeeds below, where run()
    // would report an exception.
    run("g = place(widgets.Graph(root, quorvelc.GraphType.kDependencyGraph), height=200)\n"
        "g.setNodeSpacing(0.5)\n"
        "g.setClusterSpacing(30)\n"
        "g.showClusters(False)\n"
        "g.showVertices()\n"
        "outcomes = [g.nodeSpacing(), g.clusterSpacing()]\n"
        "for call in (lambda: widgets.Graph(None, quorvelc.GraphType.kSceneGraph),\n"
        "             lambda: widgets.Graph(root, type=quorvelc.GraphType.kSceneGraph), g.draw):\n"
        "    try:\n"
        "        call()\n"
        "        outcomes.append('ok')\n"
        "    except Exception as error:\n"
        "        outcomes.append(type(error).__name__)\n");
    EXPECT_EQ(eval("outcomes"), "[1.0, 30.0, 'TypeError', 'TypeError', 'RuntimeError']");
    frame("g.draw()", kInside);
    EXPECT_EQ(eval("isinstance(g, widgets.Widget)"), "True");
}

// Every widget drawn before a layout pass has placed it (its size is not a number yet): nothing drawn, nothing hit.
TEST_F(PythonWidget, WidgetsDrawnBeforeTheirLayoutDrawNothing) {
    // `loose` is laid out while it has no children, and each widget is created and drawn in one
    // expression, so no layout pass ever reaches it. Each lambda returns its draw's result, which
    // for the controls must be the value passed in.
    run("loose = quorvelc.layout.Node()\n"
        "loose.calculateLayout(400, 400)\n"
        "draws = [\n"
        "    lambda: widgets.Widget(loose).draw(),\n"
        "    lambda: widgets.SliderBoolean(loose, 'b').draw(True),\n"
        "    lambda: widgets.SmallCheckButton(loose, 1).draw(),\n"
        "    lambda: widgets.SliderScalar(loose, 's').draw(0.5),\n"
        "    lambda: widgets.SliderEnum(loose, 'e', [0, 1], ['a', 'b']).draw(0),\n"
        "    lambda: widgets.SliderInteger(loose, 'i').draw(3),\n"
        "    lambda: widgets.SliderScalar3(loose, 'v').draw(quorvelc.types.Vector(1, 2, 3)),\n"
        "    lambda: widgets.Rectangle(loose).draw(),\n"
        "    lambda: widgets.Buffer(loose).draw(0, quorvelc.types.Entity(0)),\n"
        "    lambda: widgets.Text(loose, 't').draw(),\n"
        "    lambda: widgets.Icon(loose, 1).draw(),\n"
        "    lambda: widgets.Image(loose).draw(),\n"
        "    lambda: widgets.ImageButton(loose).draw(),\n"
        "    lambda: widgets.OutlinerItem(loose, 1).draw(quorvelc.types.Entity(0)),\n"
        "    lambda: widgets.ColorPickerButton(loose).draw(quorvelc.types.Color(1, 0, 0, 1)),\n"
        "    lambda: widgets.ColorPicker(loose, 'c').draw(quorvelc.types.Color(1, 0, 0, 1)),\n"
        "    lambda: widgets.ColorPickerPopup(loose, 'p', 100, 100, 4).draw(quorvelc.types.Color(1, 0, 0, 1)),\n"
        "    lambda: widgets.MouseArea(loose).isHovered(),\n"
        "    lambda: widgets.Grid(loose).draw(),\n"
        "    lambda: widgets.Timeline(loose).draw(),\n"
        "]\n"
        "drawn = []\n");
    // The mouse is held down over the window, so a widget that treated its missing size as an area
    // would report a hit or an edit.
    frame("for i, draw in enumerate(draws):\n"
          "    drawn.append(draw())\n",
          kInside, true);
    EXPECT_EQ(eval("len(drawn)"), "20");
    // The indices follow the order of `draws`: 1 and 2 are the boolean controls, 3 the scalar
    // slider, 5 the integer slider and 13 the outliner item.
    EXPECT_EQ(eval("(drawn[1], drawn[2], drawn[3].value, drawn[3].edited, drawn[5].value, drawn[13].hovered)"),
              "(False, False, 0.5, False, 3, False)");
    // `outcome` starts as None, so a draw that accepted the rectangle without raising would leave
    // it there and fail the check. Here the caller hands over the corner that is not a number
    // directly, and this is refused with an exception instead of being skipped in silence.
    run("nan = float('nan')\noutcome = None\n");
    frame("try:\n"
          "    widgets.Note.draw(quorvelc.types.Entity(0), quorvelc.types.Rect2D(imgui.ImVec2(nan, 0), imgui.ImVec2(9, "
          "9)), 0, imgui.ImVec2(0, 0), imgui.ImVec2(1, 1))\n"
          "except ValueError:\n"
          "    outcome = 'ValueError'\n",
          kInside);
    EXPECT_EQ(eval("outcome == 'ValueError'"), "True");
}

} // namespace
