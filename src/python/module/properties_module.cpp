// quorvelc.properties: typed reads and writes straight on an entity's property block, so a read pulls evaluation
// and a write notifies the entity's kind and dirties the graph as the core's own writes do (no host in between),
// plus dynamic properties, listing, dirty state, the dependency graph's nodes and edges, and connections.
//
// The block's own errors reach Python by the standard translation: a missing or mistyped property is ValueError
// with the block's text, an unknown field a ValueError (and IndexError) naming the valid ones, a failed add
// RuntimeError. An entity without a block (the null
// entity, a destroyed one, one made without a kind) is ValueError naming the entity, never an unchecked read.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "scene/properties/property_block.h"
#include "scene/properties/property_connections.h"
#include "scene/scene_entry_points.h"

#include <stdexcept>
#include <string>

namespace Quorvel::PythonModule {

namespace {

QvPropertyBlock& blockOf(const char* function, QvEntity entity) {
    QvPropertyBlock* block = Properties::findBlock(entity);
    if (block == nullptr)
        throw std::invalid_argument(std::string("quorvelc.") + function + ": entity " +
                                    std::to_string(static_cast<std::uint32_t>(entity)) + " has no properties");
    return *block;
}

// A label or value missing from an enum's table is a ValueError with the block's text, which names the label and
// the valid ones; it is an IndexError too, so that a script that caught the lookup's error still catches it.
PyObject* fieldError() {
    static PyObject* type = [] {
        py::tuple bases = py::make_tuple(py::handle(PyExc_ValueError), py::handle(PyExc_IndexError));
        return PyErr_NewException("quorvelc.properties.FieldError", bases.ptr(), nullptr);
    }();
    return type;
}

template <class Body> auto withFieldText(Body&& body) {
    try {
        return body();
    } catch (const std::out_of_range& error) {
        PyErr_SetString(fieldError(), error.what());
        throw py::error_already_set();
    }
}

// The accessors take their arguments by position only; the names are there for the signatures and the stubs.
template <class Read> void getter(py::module_& m, const char* name, Read read) {
    const std::string function = std::string("properties.") + name;
    bindFunction(
        m, name,
        [function, read](QvEntity entity, const NameArgument& property) {
            return read(blockOf(function.c_str(), entity), property.text);
        },
        py::arg("entity"), py::arg("name"), py::pos_only());
}

template <class Value, class Write> void setter(py::module_& m, const char* name, Write write) {
    const std::string function = std::string("properties.") + name;
    bindFunction(
        m, name,
        [function, write](QvEntity entity, const NameArgument& property, Value value) {
            write(blockOf(function.c_str(), entity), property.text, value);
        },
        py::arg("entity"), py::arg("name"), py::arg("value"), py::pos_only());
}

void getters(py::module_& m) {
    getter(m, "getBoolean", [](QvPropertyBlock& b, const std::string& n) { return b.getBoolean(n); });
    getter(m, "getInteger", [](QvPropertyBlock& b, const std::string& n) { return b.getInteger(n); });
    getter(m, "getEnum", [](QvPropertyBlock& b, const std::string& n) { return b.getEnum(n); });
    getter(m, "getColor", [](QvPropertyBlock& b, const std::string& n) { return b.getColor(n); });
    getter(m, "getMatrix", [](QvPropertyBlock& b, const std::string& n) { return Math::Matrix4d(b.getMatrix(n)); });
    getter(m, "getMesh", [](QvPropertyBlock& b, const std::string& n) { return QvMesh(b.getMesh(n)); });
    getter(m, "getScalar", [](QvPropertyBlock& b, const std::string& n) { return b.getScalar(n); });
    getter(m, "getScalar3", [](QvPropertyBlock& b, const std::string& n) { return b.getScalar3(n); });
    getter(m, "getLinear", [](QvPropertyBlock& b, const std::string& n) { return b.getLinear(n); });
    getter(m, "getLinear3", [](QvPropertyBlock& b, const std::string& n) { return b.getLinear3(n); });
    getter(m, "getAngular3", [](QvPropertyBlock& b, const std::string& n) { return b.getAngular3(n); });
    getter(m, "getString", [](QvPropertyBlock& b, const std::string& n) { return b.getString(n); });
    getter(m, "getTime", [](QvPropertyBlock& b, const std::string& n) { return b.getTime(n); });
    getter(m, "getEntity", [](QvPropertyBlock& b, const std::string& n) { return b.getEntity(n); });
    getter(m, "getField", [](QvPropertyBlock& b, const std::string& n) {
        return withFieldText([&] { return std::string(b.getField(n)); });
    });
}

void setters(py::module_& m) {
    using Block = QvPropertyBlock;
    using Name = const std::string&;
    setter<StrictBool>(m, "setBoolean", [](Block& b, Name n, StrictBool v) { b.setBoolean(n, v.value); });
    setter<const Math::Matrix4d&>(m, "setMatrix", [](Block& b, Name n, const Math::Matrix4d& v) { b.setMatrix(n, v); });
    setter<const QvMesh&>(m, "setMesh", [](Block& b, Name n, const QvMesh& v) { b.setMesh(n, v); });
    setter<std::int32_t>(m, "setInteger", [](Block& b, Name n, std::int32_t v) { b.setInteger(n, v); });
    setter<std::int16_t>(m, "setEnum", [](Block& b, Name n, std::int16_t v) { b.setEnum(n, v); });
    setter<const QvColor&>(m, "setColor", [](Block& b, Name n, const QvColor& v) { b.setColor(n, v); });
    setter<double>(m, "setScalar", [](Block& b, Name n, double v) { b.setScalar(n, v); });
    setter<const Math::Vector3d&>(m, "setScalar3",
                                  [](Block& b, Name n, const Math::Vector3d& v) { b.setScalar3(n, v); });
    setter<double>(m, "setLinear", [](Block& b, Name n, double v) { b.setLinear(n, v); });
    setter<const Math::Vector3d&>(m, "setLinear3",
                                  [](Block& b, Name n, const Math::Vector3d& v) { b.setLinear3(n, v); });
    setter<const QvEulerRotation&>(m, "setAngular3",
                                   [](Block& b, Name n, const QvEulerRotation& v) { b.setAngular3(n, v); });
    setter<const std::string&>(m, "setString", [](Block& b, Name n, const std::string& v) { b.setString(n, v); });
    setter<double>(m, "setTime", [](Block& b, Name n, double v) { b.setTime(n, v); });
    setter<QvEntity>(m, "setEntity", [](Block& b, Name n, QvEntity v) { b.setEntity(n, v); });
    setter<const std::string&>(m, "setField", [](Block& b, Name n, const std::string& v) {
        withFieldText([&] {
            b.setField(n, v);
            return 0;
        });
    });
}

} // namespace

void initProperties(py::module_& module) {
    py::module_ m = defineSubmodule(module, "properties", "Properties module");
    bindFunction(
        m, "add",
        [](QvEntity entity, const NameArgument& name, QvPropertyType type) {
            QvPropertyBlock& block = blockOf("properties.add", entity);
            // The block would add it, but no accessor here reads or writes a single angle, so it is refused as the
            // other types without one are.
            if (type == QvPropertyType::kAngular)
                throw std::runtime_error("Unsupported type");
            block.addProperty(name.text, type);
        },
        py::arg("entity"), py::arg("name"), py::arg("type"), py::pos_only());
    bindFunction(
        m, "ls",
        [](QvEntity entity, StrictBool dynamic) {
            std::vector<std::string> names;
            for (const auto& property : blockOf("properties.ls", entity).properties()) {
                if (!dynamic.value || property->hasFlag(kPropertyDynamic))
                    names.push_back(property->name);
            }
            return names;
        },
        py::arg("entity"), py::arg("dynamic") = true);
    bindFunction(
        m, "hasProperty", [](QvEntity entity, const NameArgument& name) { return Entry::propertyHas(entity, name); },
        py::arg("entity"), py::arg("propertyName"), "");
    bindFunction(
        m, "isDirty", [](QvEntity entity, const NameArgument& name) { return Entry::propertyIsDirty(entity, name); },
        py::arg("entity"), py::arg("propertyName"), "");
    bindFunction(m, "getEdges", [] { return Entry::propertyGetEdges(); });
    // Straight to the graph: the exported read gives an empty payload for an unknown id, and a script is told why.
    bindFunction(
        m, "getPayload", [](std::uint64_t id) { return Properties::getPayload(id); }, py::arg("node"), py::pos_only());
    bindFunction(
        m, "getIncoming",
        [](QvEntity entity, const NameArgument& name) { return Entry::propertyGetIncoming(entity, name); },
        py::arg("entity"), py::arg("name"), py::pos_only());
    bindFunction(
        m, "getOutgoing",
        [](QvEntity entity, const NameArgument& name) { return Entry::propertyGetOutgoing(entity, name); },
        py::arg("entity"), py::arg("name"), py::pos_only());
    bindFunction(
        m, "connect",
        [](QvEntity source, const NameArgument& sourceProperty, QvEntity destination,
           const NameArgument& destinationProperty) {
            return Entry::sceneConnect(source, sourceProperty, destination, destinationProperty);
        },
        py::arg("source"), py::arg("sourceProperty"), py::arg("destination"), py::arg("destinationProperty"),
        py::pos_only());
    bindFunction(
        m, "disconnect",
        [](QvEntity source, const NameArgument& sourceProperty, QvEntity destination,
           const NameArgument& destinationProperty) {
            return Entry::sceneDisconnect(source, sourceProperty, destination, destinationProperty);
        },
        py::arg("source"), py::arg("sourceProperty"), py::arg("destination"), py::arg("destinationProperty"),
        py::pos_only());
    bindFunction(
        m, "getType",
        [](QvEntity entity, const NameArgument& name) {
            return blockOf("properties.getType", entity).getType(name.text);
        },
        py::arg("entity"), py::arg("name"), py::pos_only());
    getters(m);
    setters(m);
}

} // namespace Quorvel::PythonModule
