// The module's enumerations as Python IntEnum classes: str and repr both give "Class.Member", every member carries
// a docstring ("" where the header has no comment), and every canonical member is also a module attribute. Aliases
// (a later member of a value already taken) stay in their class: not iterated, not exported.
#include "python/imgui/imgui_binding.h"
#include "python/imgui/imgui_enumeration_table.h"

#include <cstdint>

namespace Quorvel::ImGuiModule {

void registerEnumerations(py::module_& module) {
    py::module_ enumModule = py::module_::import("enum");
    py::object intEnum = enumModule.attr("IntEnum");
    py::object plainText = enumModule.attr("Enum").attr("__str__");
    for (const EnumerationTable& table : enumerationTables()) {
        py::list items;
        for (const EnumerationMember& member : table.members) {
            py::object number = table.isSigned ? py::object(py::int_(member.value))
                                               : py::object(py::int_(static_cast<std::uint32_t>(member.value)));
            items.append(py::make_tuple(member.name, number));
        }
        py::object cls = intEnum(table.name, items, py::arg("module") = "imgui", py::arg("qualname") = table.name);
        cls.attr("__doc__") = table.doc;
        cls.attr("__str__") = plainText;
        cls.attr("__repr__") = plainText;
        py::dict members = cls.attr("__members__");
        for (const EnumerationMember& member : table.members) {
            py::object object = members[member.name];
            // An alias is the canonical member itself: its docstring stays the canonical one's.
            if (py::str(object.attr("name")).cast<std::string>() == member.name)
                object.attr("__doc__") = member.doc;
        }
        module.attr(table.name) = cls;
        for (py::handle member : cls)
            module.attr(member.attr("name")) = member;
    }
}

} // namespace Quorvel::ImGuiModule
