#include "scene/properties/property.h"

#include "scene/text_forms.h"

#include <algorithm>
#include <utility>

bool QvAffects::insert(std::string name) {
    if (contains(name))
        return false;
    mNames.push_back(std::move(name));
    return true;
}

bool QvAffects::contains(std::string_view name) const {
    return std::find(mNames.begin(), mNames.end(), name) != mNames.end();
}

QvProperty::QvProperty(std::string propertyName, QvPropertyType type)
    : name(std::move(propertyName)), typeName(Quorvel::toString(type)) {}

QvEnumProperty::QvEnumProperty(std::string propertyName, std::int16_t initial)
    : QvProperty(std::move(propertyName), kType), value(initial), defaultValue(initial) {}

void QvEnumProperty::addField(std::string fieldName, std::int16_t fieldValue) {
    fieldNames.insert_or_assign(fieldValue, fieldName);
    fieldValues.insert_or_assign(std::move(fieldName), fieldValue);
}

QvMeshProperty::QvMeshProperty(std::string propertyName, QvMesh initial)
    : QvProperty(std::move(propertyName), kType), value(std::move(initial)) {}

QvMessageProperty::QvMessageProperty(std::string propertyName) : QvProperty(std::move(propertyName), kType) {}

namespace Quorvel::Properties {

std::unique_ptr<QvProperty> make(std::string name, QvPropertyType type) {
    switch (type) {
    case QvPropertyType::kBoolean:
        return std::make_unique<QvBooleanProperty>(std::move(name));
    case QvPropertyType::kInteger:
        return std::make_unique<QvIntegerProperty>(std::move(name));
    case QvPropertyType::kScalar:
        return std::make_unique<QvScalarProperty>(std::move(name));
    case QvPropertyType::kScalar3:
        return std::make_unique<QvScalar3Property>(std::move(name));
    case QvPropertyType::kEnum:
        return std::make_unique<QvEnumProperty>(std::move(name));
    case QvPropertyType::kColor:
        return std::make_unique<QvColorProperty>(std::move(name));
    case QvPropertyType::kString:
        return std::make_unique<QvStringProperty>(std::move(name));
    case QvPropertyType::kLinear:
        return std::make_unique<QvLinearProperty>(std::move(name));
    case QvPropertyType::kLinear3:
        return std::make_unique<QvLinear3Property>(std::move(name));
    case QvPropertyType::kAngular:
        return std::make_unique<QvAngularProperty>(std::move(name));
    case QvPropertyType::kAngular3:
        return std::make_unique<QvAngular3Property>(std::move(name));
    case QvPropertyType::kMatrix4:
        return std::make_unique<QvMatrix4Property>(std::move(name));
    case QvPropertyType::kMesh:
        return std::make_unique<QvMeshProperty>(std::move(name));
    case QvPropertyType::kTime:
        return std::make_unique<QvTimeProperty>(std::move(name));
    case QvPropertyType::kMessage:
        return std::make_unique<QvMessageProperty>(std::move(name));
    case QvPropertyType::kEntity:
        return std::make_unique<QvEntityProperty>(std::move(name));
    case QvPropertyType::kReference:
        return std::make_unique<QvReferenceProperty>(std::move(name));
    case QvPropertyType::kField:
    case QvPropertyType::kAuto:
    case QvPropertyType::kInvalid:
        break;
    }
    return nullptr;
}

namespace {

// What a type holds, as far as copies between types are concerned.
enum class Holds { kNothing, kDouble, kInt32, kTriple, kOwn };

Holds holds(QvPropertyType type) {
    switch (type) {
    case QvPropertyType::kScalar:
    case QvPropertyType::kLinear:
    case QvPropertyType::kAngular:
    case QvPropertyType::kTime:
        return Holds::kDouble;
    case QvPropertyType::kInteger:
    case QvPropertyType::kEntity:
        return Holds::kInt32;
    case QvPropertyType::kScalar3:
    case QvPropertyType::kLinear3:
        return Holds::kTriple;
    case QvPropertyType::kBoolean:
    case QvPropertyType::kEnum:
    case QvPropertyType::kColor:
    case QvPropertyType::kString:
    case QvPropertyType::kAngular3:
    case QvPropertyType::kMatrix4:
    case QvPropertyType::kMesh:
    case QvPropertyType::kReference:
        return Holds::kOwn;
    case QvPropertyType::kField:
    case QvPropertyType::kMessage:
    case QvPropertyType::kAuto:
    case QvPropertyType::kInvalid:
        break;
    }
    return Holds::kNothing;
}

double readDouble(const QvProperty& property) {
    switch (property.getType()) {
    case QvPropertyType::kLinear:
        return static_cast<const QvLinearProperty&>(property).value;
    case QvPropertyType::kAngular:
        return static_cast<const QvAngularProperty&>(property).value;
    case QvPropertyType::kTime:
        return static_cast<const QvTimeProperty&>(property).value;
    default:
        return static_cast<const QvScalarProperty&>(property).value;
    }
}

void writeDouble(QvProperty& property, double value) {
    switch (property.getType()) {
    case QvPropertyType::kLinear:
        static_cast<QvLinearProperty&>(property).setValue(value);
        break;
    case QvPropertyType::kAngular:
        static_cast<QvAngularProperty&>(property).setValue(Quorvel::Math::Rad<double>{value});
        break;
    case QvPropertyType::kTime:
        static_cast<QvTimeProperty&>(property).setValue(value);
        break;
    default:
        static_cast<QvScalarProperty&>(property).setValue(value);
        break;
    }
}

std::uint32_t readInt32(const QvProperty& property) {
    if (const auto* entity = cast<QvEntityProperty>(&property))
        return static_cast<std::uint32_t>(entity->value);
    return static_cast<std::uint32_t>(static_cast<const QvIntegerProperty&>(property).value);
}

void writeInt32(QvProperty& property, std::uint32_t bits) {
    if (auto* entity = cast<QvEntityProperty>(&property))
        entity->setValue(static_cast<QvEntity>(bits));
    else
        static_cast<QvIntegerProperty&>(property).setValue(static_cast<std::int32_t>(bits));
}

Quorvel::Math::Vector3<double> readTriple(const QvProperty& property) {
    if (const auto* lengths = cast<QvLinear3Property>(&property))
        return lengths->value;
    return static_cast<const QvScalar3Property&>(property).value;
}

void writeTriple(QvProperty& property, const Quorvel::Math::Vector3<double>& value) {
    if (auto* lengths = cast<QvLinear3Property>(&property))
        lengths->setValue(value);
    else
        static_cast<QvScalar3Property&>(property).setValue(value);
}

template <class P> void copyOwn(const QvProperty& source, QvProperty& destination) {
    static_cast<P&>(destination).setValue(static_cast<const P&>(source).value);
}

} // namespace

bool valueCompatible(QvPropertyType from, QvPropertyType to) {
    const Holds kind = holds(from);
    if (kind == Holds::kNothing)
        return false;
    return from == to || (kind != Holds::kOwn && kind == holds(to));
}

bool copyValue(const QvProperty& source, QvProperty& destination) {
    const QvPropertyType type = source.getType();
    if (!valueCompatible(type, destination.getType()))
        return false;
    switch (holds(type)) {
    case Holds::kDouble:
        writeDouble(destination, readDouble(source));
        return true;
    case Holds::kInt32:
        writeInt32(destination, readInt32(source));
        return true;
    case Holds::kTriple:
        writeTriple(destination, readTriple(source));
        return true;
    case Holds::kNothing:
        return false;
    case Holds::kOwn:
        break;
    }
    switch (type) {
    case QvPropertyType::kBoolean:
        copyOwn<QvBooleanProperty>(source, destination);
        break;
    case QvPropertyType::kEnum:
        copyOwn<QvEnumProperty>(source, destination);
        break;
    case QvPropertyType::kColor:
        copyOwn<QvColorProperty>(source, destination);
        break;
    case QvPropertyType::kString:
        copyOwn<QvStringProperty>(source, destination);
        break;
    case QvPropertyType::kAngular3:
        copyOwn<QvAngular3Property>(source, destination);
        break;
    case QvPropertyType::kMatrix4:
        copyOwn<QvMatrix4Property>(source, destination);
        break;
    case QvPropertyType::kMesh:
        copyOwn<QvMeshProperty>(source, destination);
        break;
    case QvPropertyType::kReference:
        copyOwn<QvReferenceProperty>(source, destination);
        break;
    default:
        return false;
    }
    return true;
}

} // namespace Quorvel::Properties
