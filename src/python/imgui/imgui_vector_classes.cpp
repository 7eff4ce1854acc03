// The ImVector_* classes of the module: one per element type of the library's growable array.
#include "python/imgui/imgui_binding.h"

namespace Quorvel::ImGuiModule {

void registerVectors(py::module_&) {}

} // namespace Quorvel::ImGuiModule
