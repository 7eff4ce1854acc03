// quorvelc.widgets.Widget from Python under input fed through the library's IO record between frames: which hooks of
// a Python subclass the base draw fires, the button clamping and drag queries, a zero-sized widget, an override that
// raises, and a widget's life tied to its Python object.
#include <quorvel/quorvel.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <string>

namespace {

QV_TEST_START_CORE();

const ImVec2 kInside{60.0f, 40.0f};
const ImVec2 kOutside{300.0f, 300.0f};
const ImVec2 kFar{700.0f, 500.0f};

class PythonWidget : public testing::Test {
protected:
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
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
        frame("", kFar);
        io.DeltaTime = 1.0f / 60.0f;
    }
    void TearDown() override { run("root.removeAllChildren()\ncalls.clear()\ngc.collect()\n"); }

    void run(const std::string& source) { ASSERT_EQ(QvExecutePython(source), kSuccess) << QvPythonGetBuffer(); }
    std::string eval(const std::string& expression) { return QvEvalPython("", expression); }

    // One frame of a full-screen window whose body is `body`, the mouse where given with `button` held or not.
    void frame(const std::string& body, ImVec2 mouse, bool down = false, int button = 0) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        for (int b = 0; b < 3; ++b)
            io.MouseDown[b] = down && b == button;
        run("imgui.NewFrame()\n"
            "imgui.SetNextWindowPos(imgui.ImVec2(0, 0))\n"
            "imgui.SetNextWindowSize(imgui.ImVec2(400, 400))\n"
            "imgui.Begin('widgets', None, imgui.ImGuiWindowFlags_NoDecoration)\n" +
            body + "\nimgui.End()\nimgui.Render()\n");
    }
    void click(const std::string& body, ImVec2 at, int button = 0) {
        frame(body, at);
        frame(body, at, true, button);
        frame(body, at);
    }
};

TEST_F(PythonWidget, AClickFiresTheOneOverriddenHookOnce) {
    run("w = place(Spy(root))\n");
    click("w.draw()", kInside);
    EXPECT_EQ(eval("calls"), "[('onClicked', 0)]");
}

TEST_F(PythonWidget, EveryHookFiresInItsOrderWithItsArguments) {
    run("w = place(All(root))\n");
    frame("w.draw()", kOutside);
    EXPECT_EQ(eval("calls"), "[('onResized', (100.0, 40.0)), ('onMoved', (20.0, 20.0)), "
                             "('onGeometryChanged', (20.0, 20.0, 120.0, 60.0))]");
    run("calls.clear()");
    click("w.draw()", kInside);
    // The GUI reports a click on the press; the release only ends the activation.
    EXPECT_EQ(eval("calls"), "[('onEntered',), ('onHovered',), ('onHovered',), ('onActivated',), ('onClicked', 0), "
                             "('onHovered',), ('onDeactivated',)]");
    run("calls.clear()");
    frame("w.draw()", kOutside);
    EXPECT_EQ(eval("calls"), "[('onExited',)]");
}

TEST_F(PythonWidget, ButtonsOutsideTheRangeClampAndDragsNeedTheWidgetActive) {
    run("w = place(widgets.Widget(root))\nother = place(widgets.Widget(root))\nother.setMargin(200, "
        "quorvelc.layout.Edge.Top)\nroot.calculateLayout(400, 400)\nseen = []\n");
    const std::string body = "w.draw()\nother.draw()\nseen.append((w.isClicked(-1), w.isClicked(7), "
                             "other.isDragging(0, 1), w.isDragging(0, 1)))";
    // A click shows in the frame of the press, the one before the last.
    click(body, kInside);
    EXPECT_EQ(eval("seen[-2]"), "(True, False, False, False)");
    click(body, kInside, 2);
    EXPECT_EQ(eval("seen[-2]"), "(False, True, False, False)");
    frame(body, kInside, true);
    frame(body, ImVec2(kInside.x + 30.0f, kInside.y), true);
    EXPECT_EQ(eval("seen[-1][2:]"), "(False, True)");
    frame(body, kInside);
}

TEST_F(PythonWidget, AWidgetWithoutHeightIsNeverHitAndFiresNothing) {
    run("w = place(All(root), height=0)\nseen = []\n");
    click("w.draw()\nseen.append((w.isHovered(), w.isClicked(), w.isActive(), w.isActivated()))", kInside);
    EXPECT_EQ(eval("calls"), "[]");
    EXPECT_EQ(eval("seen"), "[(False, False, False, False), (False, False, False, False), "
                            "(False, False, False, False)]");
}

TEST_F(PythonWidget, ARaisingOverrideRaisesInTheDrawAndFiresAgainNextTime) {
    run("class Failing(widgets.Widget):\n"
        "    def onResized(self, size):\n"
        "        calls.append('onResized')\n"
        "        raise ValueError('no room')\n"
        "    def onMoved(self, corner):\n"
        "        calls.append('onMoved')\n"
        "w = place(Failing(root))\n"
        "outcomes = []\n");
    const std::string body = "try:\n"
                             "    w.draw()\n"
                             "    outcomes.append('drawn')\n"
                             "except ValueError as error:\n"
                             "    outcomes.append(str(error))";
    frame(body, kOutside);
    frame(body, kOutside);
    EXPECT_EQ(eval("outcomes"), "['no room', 'no room']");
    EXPECT_EQ(eval("calls"), "['onResized', 'onResized']") << "the hooks after the failing one did not fire";
}

TEST_F(PythonWidget, AnOverrideCallingItsBaseRunsOnce) {
    run("class Polite(widgets.Widget):\n"
        "    def onClicked(self, button):\n"
        "        calls.append(button)\n"
        "        super().onClicked(button)\n"
        "w = place(Polite(root))\n");
    click("w.draw()", kInside);
    EXPECT_EQ(eval("calls"), "[0]");
}

TEST_F(PythonWidget, AWidgetLivesAsLongAsItsPythonObject) {
    run("kept = place(widgets.Widget(root))\ndropped = place(Spy(root))\n");
    EXPECT_EQ(eval("(root.getChildCount(), kept.getLayout() is kept, root.getChild(1) is dropped)"), "(2, True, True)");
    run("del dropped\ngc.collect()\n");
    EXPECT_EQ(eval("root.getChildCount()"), "1");
    EXPECT_EQ(eval("root.getChild(0) is kept"), "True");
}

TEST_F(PythonWidget, MisuseRaises) {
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

} // namespace
