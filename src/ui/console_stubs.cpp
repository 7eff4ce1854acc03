/*
 * Each function returns at once, with zero or empty text.
 */
#include "ui/console_stubs.h"

namespace ImGuiExt {

int Console(int) {
    return 0;
}

void ConsoleClear() {}

void TextEditor() {}

std::string TextEditorGetText() {
    return {};
}

} // namespace ImGuiExt
