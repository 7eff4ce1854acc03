// The imgui module against what the core around it does: the clipboard goes through the host, and a draw list a
// layout node made and submitted is freed by the pending queue at the end of the frame's rendering, after which a
// script's reference to it raises instead of reaching freed memory.
#include <quorvel/host_interface.h>
#include <quorvel/quorvel.h>

#include "qvtest/core.h"
#include "ui/imgui_ext.h"

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <string>

namespace {

struct ClipboardHost final : Quorvel::Host::Interface {
    std::string text = "from the host";
    std::string getClipboardText() const override { return text; }
    void setClipboardText(const std::string& value) override { text = value; }
};

ClipboardHost gHost;

QV_TEST_START_CORE(&gHost);

class ImGuiHostLists : public testing::Test {
protected:
    void SetUp() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        ASSERT_EQ(QvExecutePython("import gc, imgui, quorvelc\n"), kSuccess);
    }
    void run(const std::string& source) { ASSERT_EQ(QvExecutePython(source), kSuccess) << QvPythonGetBuffer(); }
    std::string eval(const std::string& expression) { return QvEvalPython("", expression); }
};

TEST_F(ImGuiHostLists, ClipboardTextGoesThroughTheHost) {
    EXPECT_EQ(eval("imgui.GetClipboardText()"), "from the host");
    run("imgui.SetClipboardText('copied from a script')");
    EXPECT_EQ(gHost.text, "copied from a script");
}

TEST_F(ImGuiHostLists, ASubmittedListIsGoneOnceTheQueueFreesIt) {
    run("imgui.NewFrame()\n"
        "imgui.Begin('host lists')\n"
        "node = quorvelc.layout.Node()\n"
        "made = node.createDrawList()\n"
        "made.AddLine(imgui.ImVec2(0, 0), imgui.ImVec2(9, 9), 0xFFFFFFFF)\n"
        "node.submitDrawList()\n"
        "borrower = quorvelc.layout.Node()\n"
        "borrower.setDrawList(imgui.GetWindowDrawList())\n"
        "borrower.submitDrawList()\n"
        "drawn = made.VtxCount()\n"
        "imgui.End()\n"
        "imgui.Render()\n");
    EXPECT_NE(eval("drawn"), "0");
    // Only the list the node made is freed: the window's own list was submitted by mistake and stays the window's.
    ImGuiExt::RenderPendingDrawLists();
    run("try:\n"
        "    made.VtxCount()\n"
        "    outcome = 'read'\n"
        "except RuntimeError as error:\n"
        "    outcome = str(error)\n"
        "imgui.NewFrame()\n"
        "imgui.Begin('host lists')\n"
        "imgui.GetWindowDrawList().AddLine(imgui.ImVec2(0, 0), imgui.ImVec2(9, 9), 0xFFFFFFFF)\n"
        "imgui.End()\n"
        "imgui.Render()\n");
    EXPECT_NE(eval("outcome").find("no longer exists"), std::string::npos) << eval("outcome");
}

} // namespace
