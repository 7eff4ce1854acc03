// The concrete widget classes of quorvelc.widgets, bound after Widget. They are registered in groups because the
// module's order interleaves them: the editing controls first, the display widgets, the outliner row, the colour
// pickers, then the views and the mouse area.
#pragma once

#include <pybind11/pybind11.h>

namespace Quorvel::PythonModule {

void bindInputWidgets(pybind11::module_& m);
void bindDisplayWidgets(pybind11::module_& m);
void bindOutlinerWidgets(pybind11::module_& m);
void bindColorPickerWidgets(pybind11::module_& m);
void bindViewWidgets(pybind11::module_& m);

} // namespace Quorvel::PythonModule
