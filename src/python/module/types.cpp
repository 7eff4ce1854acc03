// quorvelc.types and the names the types layer gives quorvelc itself. Registration order matters twice over: a
// class must exist before a signature names it by its Python name (so every value class object is created first,
// then filled), and where two exported enumerations give one module the same name, the later one wins.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

namespace Quorvel::PythonModule {

void initTypes(py::module_& module) {
    py::module_ types = module.def_submodule("types", "Types module");
    ValueClasses classes(types);
    initContainers(module);
    initValueVectors(classes);
    initValueMatrices(classes);
    initValueColors(classes);
    initValueGeometry(classes);
    initValueEvents(classes);
    initRecords(types, module, 4);
    initEnumerations(types, module, 5);
    py::class_<EntityHandle> entity(types, "Entity");
    initEntity(entity);
    initEnumerations(types, module, 7);
    initRecords(types, module, 8);
    initEnumerations(types, module, 9);
    initRecords(types, module, 10);
    initEnumerations(types, module, 11);
    initRecords(types, module, 12);
    for (int step : {13, 14, 15, 16})
        initEnumerations(types, module, step);
}

} // namespace Quorvel::PythonModule
