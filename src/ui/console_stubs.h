// The console and text-editor widgets that hosts may still call: empty on purpose, the interface draws its console
// in Python.
#pragma once

#include <string>

namespace ImGuiExt {

// Draws nothing; 0.
int Console(int flags);
void ConsoleClear();
void TextEditor();
// Empty text.
std::string TextEditorGetText();

} // namespace ImGuiExt
