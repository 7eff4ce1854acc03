// The enumerations of the module "imgui" as data, generated from the Dear ImGui headers in use
// (tools/imgui/gen_enumerations.py): for each, its Python name, whether its numbers read as signed, its docstring and
// its members in registration order (full native names, the library's own values, docstrings). The first member of a
// value is canonical; a later one with the same value is an alias.
#pragma once

#include <vector>

namespace Quorvel::ImGuiModule {

struct EnumerationMember {
    const char* name;
    long long value;
    const char* doc;
};

struct EnumerationTable {
    const char* name;
    bool isSigned;
    const char* doc;
    std::vector<EnumerationMember> members;
};

const std::vector<EnumerationTable>& enumerationTables();

// Child-window options of BeginChild. The library in use takes a border argument and window flags instead, which
// these map onto; options it cannot express are not offered.
enum QvImGuiChildFlags_ : int {
    QvImGuiChildFlags_None = 0,
    QvImGuiChildFlags_Borders = 1 << 0,
    QvImGuiChildFlags_AlwaysUseWindowPadding = 1 << 1,
    QvImGuiChildFlags_NavFlattened = 1 << 8,
};

} // namespace Quorvel::ImGuiModule
