// The imgui module under input fed through the library's IO record between frames, as the core's input layer
// feeds it: a click on a checkbox, typing into a text field, a drag and drop with a payload id, a sort by a click on
// a table header, and a slider clamping what a click gives it.
#include <quorvel/quorvel.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <string>

namespace {

QV_TEST_START_CORE();

// Fixture in which each frame() call is one step of a gesture and the script appends what the
// widget returned to "results". A test then reads that list by position, one entry a frame unless
// the body appends more.
class ImGuiInput : public testing::Test {
protected:
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        // The list is made anew for each test, because Python's globals outlast the fixture and
        // the tests index it from both ends.
        ASSERT_EQ(QvExecutePython("import imgui, quorvelc\nresults = []\n"), kSuccess);
    }

    // One frame of one window at the top left, its body indented under a line "body:".
    void frame(const char* window, const std::string& body, ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        // The window name is pasted between single quotes and the body at the left margin, so a
        // name must hold no quote and a body must start unindented.
        const std::string source = std::string("imgui.NewFrame()\n"
                                               "imgui.SetNextWindowPos(imgui.ImVec2(0, 0))\n"
                                               "imgui.SetNextWindowSize(imgui.ImVec2(400, 400))\n"
                                               "imgui.Begin('") +
                                   window + "', None, imgui.ImGuiWindowFlags_NoDecoration)\n" + body +
                                   "\nimgui.End()\nimgui.Render()\n";
        ASSERT_EQ(QvExecutePython(source), kSuccess) << QvPythonGetBuffer();
    }

    std::string eval(const std::string& expression) { return QvEvalPython("", expression); }
};

TEST_F(ImGuiInput, AClickOnACheckboxTurnsItOn) {
    const std::string body = "results.append(imgui.Checkbox('a', False))";
    const ImVec2 box(14.0f, 14.0f);
    // The first frame only creates the window and lets it be hovered; a press in that same frame
    // would find no window under the mouse. The press and the release then need a frame each.
    frame("check", body, box, false);
    frame("check", body, box, true);
    frame("check", body, box, false);
    // The script passes False every frame, so only the release, in the third frame, reports a
    // change and the value True.
    EXPECT_EQ(eval("results"), "[(False, False), (False, False), (True, True)]");
}

TEST_F(ImGuiInput, TypingChangesTheTextField) {
    const std::string body = "results.append(imgui.InputText('##t', 'abc'))";
    // Right of the short text, so the click puts the caret behind "abc" and the typed character is
    // appended.
    const ImVec2 field(60.0f, 14.0f);
    frame("text", body, field, false);
    frame("text", body, field, true);
    frame("text", body, field, false);
    // The character waits in the IO record until the next frame, in which the active field takes
    // it.
    ImGui::GetIO().AddInputCharacter('x');
    frame("text", body, field, false);
    EXPECT_EQ(eval("results[-1]"), "(True, 'abcx')");
}

TEST_F(ImGuiInput, ADragDeliversItsIdAndTypeToTheTarget) {
    // The id is the largest unsigned 64-bit number, so a conversion through a signed or narrower
    // type would show. Asking for 'OTHER' as well checks that a payload of a different type yields
    // None.
    const std::string body = "imgui.Button('source', imgui.ImVec2(100, 30))\n"
                             "if imgui.BeginDragDropSource():\n"
                             "    imgui.SetDragDropPayload_PyId('ITEM', 2**64 - 1)\n"
                             "    imgui.EndDragDropSource()\n"
                             "imgui.Button('target', imgui.ImVec2(100, 30))\n"
                             "if imgui.BeginDragDropTarget():\n"
                             "    other = imgui.AcceptDragDropPayload_PyId('OTHER')\n"
                             "    got = imgui.AcceptDragDropPayload_PyId('ITEM')\n"
                             "    results.append((None if other is None else other.Type,\n"
                             "                    None if got is None else (got.DataId, got.Type)))\n"
                             "    imgui.EndDragDropTarget()\n"
                             "current = imgui.GetDragDropPayload_PyId()\n"
                             "results.append('drag' if current is not None and current.Type == 'ITEM' else 'none')\n";
    frame("drag", body, ImVec2(20, 20), false);
    frame("drag", body, ImVec2(20, 20), true);
    // The move from (20, 20) to (40, 30) is about 22 pixels, beyond ImGui's drag threshold, so the
    // held button becomes a drag source. At (40, 60) the mouse is over the second button, the
    // target.
    frame("drag", body, ImVec2(40, 30), true);
    frame("drag", body, ImVec2(40, 60), true);
    frame("drag", body, ImVec2(40, 60), true);
    // The payload is delivered in the frame of the release. One more frame follows so that ImGui
    // has dropped the payload and the last entry reads "none".
    frame("drag", body, ImVec2(40, 60), false);
    frame("drag", body, ImVec2(40, 60), false);
    const std::string seen = eval("results");
    EXPECT_NE(seen.find("(None, (18446744073709551615, 'ITEM'))"), std::string::npos) << seen;
    EXPECT_NE(seen.find("'drag'"), std::string::npos) << seen;
    EXPECT_EQ(eval("results[-1]"), "none") << seen;
}

TEST_F(ImGuiInput, AHeaderClickSortsTheTable) {
    const std::string body =
        "if imgui.BeginTable('sorted', 2, imgui.ImGuiTableFlags_Sortable):\n"
        "    imgui.TableSetupColumn('A', 0, 0.0, 10)\n"
        "    imgui.TableSetupColumn('B', 0, 0.0, 20)\n"
        "    imgui.TableHeadersRow()\n"
        "    specs = imgui.TableGetSortSpecs()\n"
        "    first = specs.Specs\n"
        "    results.append((specs.SpecsDirty, specs.SpecsCount, first.ColumnIndex, first.ColumnUserID,\n"
        "                    first.SortDirection.name))\n"
        "    specs.SpecsDirty = False\n"
        "    imgui.EndTable()\n";
    // With two columns across a 400 pixel window, x = 300 lies in the header of column B.
    frame("table", body, ImVec2(300, 12), false);
    frame("table", body, ImVec2(300, 12), true);
    frame("table", body, ImVec2(300, 12), false);
    frame("table", body, ImVec2(300, 12), false);
    EXPECT_EQ(eval("results[0]"), "(True, 1, 0, 10, 'ImGuiSortDirection_Ascending')");
    // Four frames give four entries. The second from last is the release, which moves the sort to
    // column index 1 with user id 20 and marks the specs dirty again.
    EXPECT_EQ(eval("results[-2]"), "(True, 1, 1, 20, 'ImGuiSortDirection_Ascending')") << eval("results");
    // The script cleared the dirty flag in the frame before and nothing was clicked since, so the
    // flag has to stay cleared.
    EXPECT_EQ(eval("results[-1][0]"), "False");
}

TEST_F(ImGuiInput, ASliderClampsAClickToItsRange) {
    const std::string body = "imgui.PushItemWidth(200)\n"
                             "results.append(imgui.SliderFloat('##s', 0.5, 0.0, 1.0))\n"
                             "imgui.PopItemWidth()";
    // Outside the slider, so this frame only creates the window. The press at x = 200 then lands
    // on the 200 pixel wide slider, near its right end.
    frame("slider", body, ImVec2(300, 14), false);
    frame("slider", body, ImVec2(200, 14), true);
    // With the button still held the slider stays active past its edge, and the position beyond it
    // gives the maximum, 1.0. The script passes 0.5 each frame, so the result counts as a change.
    frame("slider", body, ImVec2(390, 14), true);
    EXPECT_EQ(eval("results[-1]"), "(True, 1.0)") << eval("results");
}

} // namespace
