// quorvelc.types and the names the types layer gives quorvelc itself. Registration order matters twice over: a
// class must exist before a signature names it by its Python name (so every value class object is created first,
// then filled), and where two exported enumerations give one module the same name, the later one wins.
#include "python/module/bound_types.h"
#include "python/module/value_classes.h"

namespace Quorvel::PythonModule {

void initTypes(py::module_& module) {
    py::module_ types = defineSubmodule(module, "types", "Types module");
    ValueClasses classes(types);
    initClipContainers(module);
    initValueLists(module);
    initValueVectors(classes);
    initValueMatrices(classes);
    initValueColors(classes);
    initValueGeometry(classes);
    initValueEvents(classes);
    initObjectRecords(types);
    initEnumerations(types, module, 5);
    py::class_<EntityHandle> entity(types, "Entity");
    initEntity(entity);
    initEnumerations(types, module, 7);
    initCurveRecords(types);
    initEnumerations(types, module, 9);
    initStyleRecords(types);
    initEnumerations(types, module, 11);
    initRaycastHit(module);
    for (int step : {13, 14, 15, 16})
        initEnumerations(types, module, step);
}

} // namespace Quorvel::PythonModule
