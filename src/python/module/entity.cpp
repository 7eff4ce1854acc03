// quorvelc.types.Entity: one 32-bit registry handle by value. A Python int in 0..4294967295 converts to it wherever
// an entity is expected, but in a comparison an int is never an entity. Subscripting reads and writes properties by
// name through the installed host interface, so the default host evaluates on read and marks dirty on write while a
// host written in Python answers for itself; values are checked by type without conversion and nothing is written
// when a check fails.
#include "python/module/bound_types.h"
#include "python/module/core_access.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/names.h"
#include "scene/selection.h"
#include "scene/text_forms.h"

#include <limits>
#include <sstream>
#include <stdexcept>

namespace Quorvel::PythonModule {

namespace {

// Gives Python's Entity its subscripting, comparison, text and number forms on top of a bare
// registry handle. A subscript passes through a validity check, the lookup of the installed host,
// the parsing of the key and then a switch on the property type that picks the matching host
// getter or setter. When the key names no type, the host is asked for it. The host is looked up
// again on each call and never kept, so a newly installed one takes effect at once. Failed checks
// are thrown as C++ exceptions, which pybind11 turns into Python ones.
Host::Interface& host(const char* function) {
    Host::Interface* installed = Host::getInterface();
    if (installed == nullptr)
        throw std::runtime_error(std::string("quorvelc.") + function + ": no host interface is installed");
    return *installed;
}

// Finds the Python class that was filed under this C++ enumeration. The enumeration must have been
// made before the first lookup, since at() does not create an entry. The handle is borrowed and
// owns no reference.
template <class E> py::handle enumClass() {
    return enumClasses().byType.at(enumKey<E>()).cls;
}

// Instances of subclasses count too. Python reports a failing check as -1 with its error set, and
// that error has to be thrown on here rather than read as false.
bool isInstance(py::handle value, py::handle cls) {
    const int result = PyObject_IsInstance(value.ptr(), cls.ptr());
    if (result < 0)
        throw py::error_already_set();
    return result == 1;
}

template <class T> bool isBound(py::handle value) {
    return isInstance(value, py::type::of<T>());
}

// Reads the number through the member's value attribute, so it does not depend on a conversion
// registered for the enumeration.
QvPropertyType propertyTypeOf(py::handle member) {
    return static_cast<QvPropertyType>(member.attr("value").cast<long long>());
}

// While typed is false, the type is only a placeholder and the caller must ask the host for the
// real one.
struct Key {
    std::string name;
    QvPropertyType type{QvPropertyType::kInvalid};
    bool typed{false};
};

// A name, or (name, PropertyType) checked strictly; a third element, as in (name, type, host), is converted with
// the binding's conversions and the element after the type is ignored.
Key resolveKey(py::handle key) {
    if (PyUnicode_Check(key.ptr()))
        return {key.cast<NameArgument>().text, QvPropertyType::kInvalid, false};
    if (!PyTuple_Check(key.ptr()))
        throw std::runtime_error("Must be string or tuple");
    const py::tuple items = py::reinterpret_borrow<py::tuple>(key);
    // The pair is tested before anything is converted, so ("weight", 2) is refused even though 2
    // is the number of kScalar.
    if (items.size() == 2) {
        if (!PyUnicode_Check(items[0].ptr()))
            throw std::runtime_error("First element must be string");
        if (!isInstance(items[1], enumClass<QvPropertyType>()))
            throw std::runtime_error("Second element must be PropertyType");
        return {items[0].cast<NameArgument>().text, propertyTypeOf(items[1]), true};
    }
    // Here the casts do the checking, so a wrong element fails with pybind11's cast error instead
    // of one of the messages above.
    if (items.size() == 3)
        return {items[0].cast<NameArgument>().text, items[1].cast<QvPropertyType>(), true};
    throw std::runtime_error("Unrecognised key");
}

// Reads one property and wraps it in the Python type that fits. Validity is tested first, so a
// dead handle never reaches the host.
py::object getItem(QvEntity entity, py::handle keyObject) {
    if (!Scene::valid(entity))
        throw std::runtime_error("Attempted to __getitem__ on invalid entity");
    Host::Interface& h = host("Entity.__getitem__");
    const Key key = resolveKey(keyObject);
    // A typed key skips getType, so the host is asked directly with the getter of the type that
    // the caller named.
    const QvPropertyType type = key.typed ? key.type : h.getType(entity, key.name);
    const std::string& name = key.name;
    switch (type) {
    case QvPropertyType::kEntity:
        return py::cast(h.getEntity(entity, name));
    case QvPropertyType::kBoolean:
        return py::bool_(h.getBoolean(entity, name));
    case QvPropertyType::kInteger:
        return py::int_(h.getInteger(entity, name));
    case QvPropertyType::kScalar:
        return py::float_(h.getScalar(entity, name));
    case QvPropertyType::kScalar3:
        return py::cast(h.getScalar3(entity, name));
    case QvPropertyType::kEnum:
        // Enum properties come back as plain ints, not as members of a Python enumeration.
        return py::int_(h.getEnum(entity, name));
    case QvPropertyType::kColor:
        return py::cast(h.getColor(entity, name));
    case QvPropertyType::kString:
        return py::str(h.getString(entity, name));
    case QvPropertyType::kLinear:
        return py::float_(h.getLinear(entity, name));
    case QvPropertyType::kLinear3:
        return py::cast(h.getLinear3(entity, name));
    case QvPropertyType::kAngular:
        // The angle is unwrapped to a bare float in radians, the unit that setKnownItem expects
        // when it is written back.
        return py::float_(static_cast<double>(h.getAngular(entity, name)));
    case QvPropertyType::kAngular3:
        return py::cast(h.getAngular3(entity, name));
    case QvPropertyType::kMatrix4:
        return py::cast(h.getMatrix(entity, name));
    case QvPropertyType::kMesh:
        return py::cast(h.getMesh(entity, name));
    case QvPropertyType::kTime:
        return py::float_(h.getTime(entity, name));
    case QvPropertyType::kField:
        return py::str(h.getField(entity, name));
    // kReference and kAuto are members of PropertyType but have no getter here, so they end in
    // this error, as does kInvalid.
    default: {
        std::ostringstream text;
        text << "Unrecognised type: " << type;
        throw std::runtime_error(text.str());
    }
    }
}

void refuse(const char* message) {
    throw std::runtime_error(message);
}

// Accepts floats and their subclasses but not ints: 1.0 passes and 1 is refused.
double floatValue(py::handle value, const char* message) {
    if (!PyFloat_Check(value.ptr()))
        refuse(message);
    return PyFloat_AsDouble(value.ptr());
}

// Checks the class before casting, because the cast alone could apply an implicit conversion, such
// as int to Entity. The result refers to the object inside the Python value and is valid only
// while that value lives.
template <class T> const T& boundValue(py::handle value, const char* message) {
    if (!isBound<T>(value))
        refuse(message);
    return value.cast<const T&>();
}

// Writes a value under a type that is already settled. Each case finishes its check before it
// calls the setter, so a refused value leaves the property as it was.
void setKnownItem(Host::Interface& h, QvEntity entity, const std::string& name, py::handle value, QvPropertyType type) {
    switch (type) {
    case QvPropertyType::kBoolean:
        // Compares with the two singletons, so 1, 0 and other truthy or falsy objects are refused.
        if (value.ptr() != Py_True && value.ptr() != Py_False)
            refuse("Value must be kBoolean");
        h.setBoolean(entity, name, value.ptr() == Py_True, false);
        return;
    case QvPropertyType::kInteger: {
        // The exact check keeps out bool, which is a subclass of int: True is not accepted as 1
        // here.
        if (!PyLong_CheckExact(value.ptr()))
            refuse("Value must be kInteger");
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        // With a 32-bit int, 2147483647 passes and 2147483648 is refused. The overflow flag
        // catches numbers too large even for long long, for which the returned number is -1 and
        // would look valid.
        if (overflow != 0 || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            refuse("Value must be kInteger");
        h.setInteger(entity, name, static_cast<int>(number), false);
        return;
    }
    case QvPropertyType::kScalar:
        h.setScalar(entity, name, floatValue(value, "Value must be kScalar"), false);
        return;
    case QvPropertyType::kScalar3:
        h.setScalar3(entity, name, boundValue<Math::Vector3d>(value, "Value must be kScalar3"), false);
        return;
    case QvPropertyType::kEnum: {
        // Subclasses of int are allowed here, unlike for kInteger, so members of integer
        // enumerations can be assigned directly.
        if (!PyLong_Check(value.ptr()))
            refuse("Value must be int");
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        // 32767 is stored, while 32768 raises OverflowError in Python instead of wrapping to
        // -32768 in the cast below.
        if (overflow != 0 || number < std::numeric_limits<std::int16_t>::min() ||
            number > std::numeric_limits<std::int16_t>::max())
            throw std::overflow_error("Value out of the signed 16-bit range of kEnum");
        h.setEnum(entity, name, static_cast<std::int16_t>(number), false);
        return;
    }
    case QvPropertyType::kColor:
        h.setColor(entity, name, boundValue<QvColor>(value, "Value must be kColor"), false);
        return;
    case QvPropertyType::kString:
        if (!PyUnicode_Check(value.ptr()))
            refuse("Value must be kString");
        h.setString(entity, name, textArgument(value), false);
        return;
    case QvPropertyType::kLinear:
        h.setLinear(entity, name, floatValue(value, "Value must be kLinear"), false);
        return;
    case QvPropertyType::kLinear3:
        h.setLinear3(entity, name, boundValue<Math::Vector3d>(value, "Value must be kLinear3"), false);
        return;
    case QvPropertyType::kAngular:
        h.setAngular(entity, name, Math::Rad<double>{floatValue(value, "Value must be kAngular")}, false);
        return;
    case QvPropertyType::kAngular3:
        h.setAngular3(entity, name, boundValue<QvEulerRotation>(value, "Value must be kAngular3"), false);
        return;
    case QvPropertyType::kMatrix4:
        h.setMatrix(entity, name, boundValue<Math::Matrix4d>(value, "Value must be kMatrix"), false);
        return;
    case QvPropertyType::kMesh:
        h.setMesh(entity, name, boundValue<QvMesh>(value, "Value must be kMesh"), false);
        return;
    case QvPropertyType::kTime:
        h.setTime(entity, name, floatValue(value, "Value must be kTime"), false);
        return;
    case QvPropertyType::kField:
        if (!PyUnicode_Check(value.ptr()))
            refuse("Value must be string");
        h.setField(entity, name, textArgument(value), false);
        return;
    case QvPropertyType::kEntity:
        // An int is refused here although it converts to Entity in function arguments, since
        // boundValue looks at the class only.
        h.setEntity(entity, name, boundValue<EntityHandle>(value, "Value must be Entity").value, false);
        return;
    default:
        refuse("Unknown type");
    }
}

// Writes a property, or adds one when an untyped key is assigned a member of PropertyType.
void setItem(QvEntity entity, py::handle keyObject, py::handle value) {
    if (!Scene::valid(entity))
        throw std::runtime_error("Attempted to __setitem__ on invalid entity");
    Host::Interface& h = host("Entity.__setitem__");
    const Key key = resolveKey(keyObject);
    // A typed key never adds a property: whatever the value is, it is checked against the named
    // type and written.
    if (key.typed) {
        setKnownItem(h, entity, key.name, value, key.type);
        return;
    }
    if (key.name.empty())
        throw std::runtime_error("Name must have at least 1 character");
    // entity["weight"] = PropertyType.kScalar adds a scalar named weight. This has to come before
    // getType, because the property need not exist yet.
    if (isInstance(value, enumClass<QvPropertyType>())) {
        h.addProperty(entity, key.name, propertyTypeOf(value));
        return;
    }
    setKnownItem(h, entity, key.name, value, h.getType(entity, key.name));
}

// Compared with a member of Archetype: whether the entity's kind shares a bit with it; with a member of
// SelectionState: the entity's cached selection state; with anything else: unequal.
bool equalsObject(QvEntity entity, py::handle other) {
    // Core access is required only inside these two branches, so comparing with None or a string
    // works without it.
    if (isInstance(other, enumClass<QvArchetype>())) {
        requireCoreAccess("quorvelc.types.Entity.__eq__");
        return entity == other.cast<QvArchetype>();
    }
    if (isInstance(other, enumClass<QvSelectionState>())) {
        requireCoreAccess("quorvelc.types.Entity.__eq__");
        return entity == other.cast<QvSelectionState>();
    }
    return false;
}

std::uint32_t handleOf(QvEntity entity) {
    return static_cast<std::uint32_t>(entity);
}

} // namespace

void initEntity(py::class_<EntityHandle>& cls) {
    bindConstructor<Reach::kNothing>(cls, py::init([](std::uint32_t value) { return EntityHandle{QvEntity{value}}; }));
    // The entity overloads stand before the general ones. pybind11 first tries all overloads
    // without conversion, and in that pass an int is taken by the general overload, which answers
    // unequal, before it could be converted to an entity.
    bindFunction<Reach::kNothing>(cls, "__eq__", [](QvEntity a, QvEntity b) { return a == b; });
    bindFunction<Reach::kNothing>(cls, "__ne__", [](QvEntity a, QvEntity b) { return a != b; });
    // Only a comparison with a kind or a selection state reads the core; it checks the rule itself.
    bindFunction<Reach::kNothing>(cls, "__eq__", [](QvEntity a, py::object other) { return equalsObject(a, other); });
    // Negates the same function that serves equality, so the two operators cannot disagree.
    bindFunction<Reach::kNothing>(cls, "__ne__", [](QvEntity a, py::object other) { return !equalsObject(a, other); });
    bindFunction(cls, "__contains__", [](QvEntity entity, const NameArgument& name) {
        return host("Entity.__contains__").hasProperty(entity, name);
    });
    bindFunction(cls, "hasProperty", [](QvEntity entity, const NameArgument& name) {
        return host("Entity.hasProperty").hasProperty(entity, name);
    });
    bindFunction(cls, "__getitem__", [](QvEntity entity, py::object key) { return getItem(entity, key); });
    bindFunction(cls, "__setitem__",
                 [](QvEntity entity, py::object key, py::object value) { setItem(entity, key, value); });
    // A valid entity 5 named hip prints as 'hip' <5>, and an invalid one as '5' <invalid entity>.
    // The name is read only after the validity test.
    bindFunction(cls, "__repr__", [](QvEntity entity) {
        const std::string number = std::to_string(handleOf(entity));
        if (QvRegistry.valid(entity))
            return "'" + Scene::getName(entity) + "' <" + number + ">";
        return "'" + number + "' <invalid entity>";
    });
    // An invalid entity gives an empty string instead of an error.
    bindFunction(cls, "__str__",
                 [](QvEntity entity) { return QvRegistry.valid(entity) ? Scene::getName(entity) : std::string(); });
    // The handle is shown as a signed 32-bit number, so 4294967295 comes out as -1.
    bindFunction<Reach::kNothing>(cls, "__int__",
                                  [](QvEntity entity) { return static_cast<std::int32_t>(handleOf(entity)); });
    // Needed because a class that defines equality without a hash cannot be a dictionary key.
    // Equal handles give equal hashes.
    bindFunction<Reach::kNothing>(cls, "__hash__",
                                  [](QvEntity entity) { return static_cast<std::int32_t>(handleOf(entity)); });
    // Truth means that the registry knows the entity, not that the handle is nonzero.
    bindFunction(cls, "__bool__", [](QvEntity entity) { return QvRegistry.valid(entity); });
    // The conversion runs through the integer constructor bound above, so that constructor has to
    // stay.
    py::implicitly_convertible<py::int_, EntityHandle>();
}

} // namespace Quorvel::PythonModule
