// quorvelc.imgui_ext against the core's side of it: what a submission queues (effects by value, in order), who frees
// a list (its object while unsubmitted, the pending queue once submitted), and the text-cursor helper on a field
// made active by a click fed through the library's IO record.
#include <quorvel/quorvel.h>

#include "python/imgui/imgui_references.h"
#include "qvtest/core.h"
#include "ui/imgui_ext.h"
#include "ui/pending_draw_lists.h"

#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <string>
#include <variant>

namespace {

QV_TEST_START_CORE();

namespace py = pybind11;

// Fixture whose tests mix Python source and direct calls into the core. Names a script assigns
// live on in Python's __main__ module, so a later run(), eval() or listOf() finds what an earlier
// frame() made.
class ImGuiExtModule : public testing::Test {
protected:
    // ImGui refuses a frame without a display size and a positive time step, so both are set
    // before a script calls NewFrame. A null IniFilename keeps window settings from being loaded
    // from or saved to disk.
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        run("import gc, imgui, quorvelc\nfrom quorvelc import imgui_ext as x\n");
    }
    // Empties the queue, which outlives the fixture, so lists left by one test don't count in the
    // next one's size checks.
    void TearDown() override { ImGuiExt::RenderPendingDrawLists(); }

    // A failed assertion here returns from run() alone; the calling test goes on, with the Python
    // error text in the failure message.
    void run(const std::string& source) { ASSERT_EQ(QvExecutePython(source), kSuccess) << QvPythonGetBuffer(); }
    std::string eval(const std::string& expression) { return QvEvalPython("", expression); }

    // The list behind a script's draw-list object.
    ImDrawList* listOf(const char* name) {
        // Declared before the Python object so that it is destroyed after it: the object's
        // reference is then dropped while the interpreter lock is still held.
        py::gil_scoped_acquire gil;
        py::object object = py::module_::import("__main__").attr(name);
        return object.cast<Quorvel::ImGuiModule::DrawListRef&>().list;
    }

    // One frame of one window at the top left, the mouse where given.
    void frame(const std::string& body, ImVec2 mouse = {-1, -1}, bool down = false) {
        ImGuiIO& io = ImGui::GetIO();
        // Mouse state has to be in place before the script calls NewFrame, where ImGui compares it
        // with the previous frame to detect a press or release. The default position lies outside
        // the window, so it hovers nothing.
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        run("imgui.NewFrame()\n"
            "imgui.SetNextWindowPos(imgui.ImVec2(0, 0))\n"
            "imgui.SetNextWindowSize(imgui.ImVec2(400, 400))\n"
            "imgui.Begin('ext', None, imgui.ImGuiWindowFlags_NoDecoration)\n" +
            body + "\nimgui.End()\nimgui.Render()\n");
    }
};

TEST_F(ImGuiExtModule, ASubmissionQueuesItsEffectsByValueInOrder) {
    struct Case {
        const char* call;
        std::size_t effects;
    };
    // No argument, an empty list and None all have to queue zero effects; the tuple shows that a
    // sequence other than a list is taken too.
    for (const Case& c :
         {Case{"x.SubmitDrawList(made)", 0}, Case{"x.SubmitDrawList(made, [])", 0},
          Case{"x.SubmitDrawList(made, None)", 0}, Case{"x.SubmitDrawList(made, (shadow, x.OpacityParams()))", 2}}) {
        SCOPED_TRACE(c.call);
        // The radius is changed to 99 only after the submission, so a queue holding a reference to
        // the script's object would show 99 and not the 3 checked below.
        frame(std::string("shadow = x.DropShadowParams()\n"
                          "shadow.color = 0x77000000\n"
                          "shadow.offset = imgui.ImVec2(2, 3)\n"
                          "made = x.CreateDrawList()\n") +
              c.call + "\nshadow.radius = 99.0\n");
        const auto& pending = Quorvel::Renderer2D::pendingDrawLists();
        ASSERT_EQ(pending.size(), 1u);
        ASSERT_EQ(pending[0].effects.size(), c.effects);
        if (c.effects == 2) {
            const auto* shadow = std::get_if<QvDropShadowParams>(&pending[0].effects[0]);
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->color, 0x77000000u);
            EXPECT_EQ(shadow->offset.y, 3.0f);
            EXPECT_EQ(shadow->radius, 3.0f) << "a later change to the object reaches no submitted list";
            EXPECT_TRUE(std::holds_alternative<QvOpacityParams>(pending[0].effects[1]));
        }
        // Emptied within the loop, since each case expects to find exactly one queued list.
        ImGuiExt::RenderPendingDrawLists();
    }
}

TEST_F(ImGuiExtModule, ARefusedEffectListQueuesNothingAndLeavesTheListToItsOwner) {
    // The first effect is valid and the second is a string, so the refusal comes with one effect
    // already acceptable. Drawing a line afterwards shows that the script's object still works
    // with its list.
    frame("made = x.CreateDrawList()\n"
          "try:\n"
          "    x.SubmitDrawList(made, [x.GlowParams(), 'glow'])\n"
          "    outcome = 'queued'\n"
          "except TypeError as error:\n"
          "    outcome = str(error)\n"
          "made.AddLine(imgui.ImVec2(0, 0), imgui.ImVec2(9, 9), 0xFFFFFFFF)\n");
    EXPECT_EQ(eval("outcome"), "Unsupported draw list effect type");
    EXPECT_TRUE(Quorvel::Renderer2D::pendingDrawLists().empty());
    // A serial other than zero means that the list is still alive; zero means it has been freed.
    EXPECT_NE(ImGuiExt::DrawListSerial(listOf("made")), 0u);
}

TEST_F(ImGuiExtModule, AnUnsubmittedListIsFreedWithItsObjectASubmittedOneByTheQueue) {
    run("kept = x.CreateDrawList()\ndropped = x.CreateDrawList()\nsent = x.CreateDrawList()\n");
    // The addresses are taken while all three objects exist. Later they serve only as keys for
    // DrawListSerial and are not dereferenced here, as some belong to freed lists by then.
    ImDrawList* kept = listOf("kept");
    ImDrawList* dropped = listOf("dropped");
    ImDrawList* sent = listOf("sent");
    run("del dropped\nx.SubmitDrawList(sent)\ndel sent\ngc.collect()\n");
    EXPECT_EQ(ImGuiExt::DrawListSerial(dropped), 0u);
    EXPECT_NE(ImGuiExt::DrawListSerial(kept), 0u);
    EXPECT_NE(ImGuiExt::DrawListSerial(sent), 0u) << "the queue owns a submitted list, not its object";
    ImGuiExt::RenderPendingDrawLists();
    EXPECT_EQ(ImGuiExt::DrawListSerial(sent), 0u);
    // A node holding a script's list keeps it alive after the script drops its own name for it.
    run("node = quorvelc.layout.Node()\nnode.setDrawList(kept)\ndel kept\ngc.collect()\n");
    EXPECT_NE(ImGuiExt::DrawListSerial(kept), 0u);
    run("del node\ngc.collect()\n");
    EXPECT_EQ(ImGuiExt::DrawListSerial(kept), 0u);
}

TEST_F(ImGuiExtModule, TheCursorMovesToTheEndOfTheActiveFieldOnly) {
    const std::string field = "imgui.InputText('##t', 'hello')\nfieldId = imgui.GetID('##t')\n";
    const ImVec2 left(10.0f, 10.0f);
    frame(field, left);
    frame(field, left, true);
    frame(field, left);
    const auto id = static_cast<ImGuiID>(std::stoul(eval("fieldId")));
    // ImGui hands out the state only for the identifier it currently belongs to, so a non-null
    // result also confirms that the script's GetID matches the field.
    ImGuiInputTextState* state = ImGui::GetInputTextState(id);
    ASSERT_NE(state, nullptr) << "the click made the field active";
    // A selection over the first two characters makes a change visible: it must survive the calls
    // with other identifiers and collapse to 5, the length of "hello", with the right one.
    state->Stb.select_start = 0;
    state->Stb.select_end = 2;
    run("x.MoveInputTextCursorToEnd(0)\nx.MoveInputTextCursorToEnd(fieldId + 1)\n");
    EXPECT_EQ(state->Stb.select_end, 2) << "another identifier changes nothing";
    run("x.MoveInputTextCursorToEnd(fieldId)\n");
    EXPECT_EQ(state->Stb.cursor, 5);
    EXPECT_EQ(state->Stb.select_start, 5);
    EXPECT_EQ(state->Stb.select_end, 5);
}

} // namespace
