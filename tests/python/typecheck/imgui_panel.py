# A script's panel drawn with the imgui module, as a user writes one: type-checked against the stubs (mypy in
# stubs_test.py, and pyright where it is installed), not run.
import imgui

import quorvelc as qv


class Panel:
    def __init__(self) -> None:
        self.stiffness = 0.5
        self.enabled = True
        self.name = "hip"

    def draw(self) -> None:
        visible, _ = imgui.Begin("Character")
        if visible:
            imgui.Text("quorvelc %s, Dear ImGui %s" % (qv.__version__, imgui.GetVersion()))
            changed, value = imgui.SliderFloat("stiffness", self.stiffness, 0.0, 1.0)
            if changed:
                self.stiffness = value
            _, self.enabled = imgui.Checkbox("enabled", self.enabled)
            imgui.SameLine()
            if imgui.Button("reset", imgui.ImVec2(80, 0)):
                self.stiffness = 0.5
            _, self.name = imgui.InputText("marker", self.name)
        imgui.End()
