#include "scene/properties/property.h"

#include "scene/text_forms.h"

#include <algorithm>
#include <optional>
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

// Each class copies to itself: the value is stored as it is.
template <class... P> bool copySame(const QvProperty& source, QvProperty& destination, QvPropertyType type) {
    return ((type == P::kType && (static_cast<P&>(destination).value = static_cast<const P&>(source).value, true)) ||
            ...);
}

// The classes P hold the same numbers, each converting to and from Value unchanged, so a value moves between any
// two of them; false, changing nothing, unless both properties are of one of them.
template <class Value, class... P>
bool copyAmong(const QvProperty& source, QvPropertyType from, QvProperty& destination, QvPropertyType to) {
    std::optional<Value> held;
    ((from == P::kType && (held = static_cast<Value>(static_cast<const P&>(source).value), true)) || ...);
    return held &&
           ((to == P::kType && (static_cast<P&>(destination).value = static_cast<decltype(P::value)>(*held), true)) ||
            ...);
}

} // namespace

bool copyValue(const QvProperty& source, QvProperty& destination) {
    const QvPropertyType from = source.getType();
    const QvPropertyType to = destination.getType();
    if (from == to)
        return copySame<QvBooleanProperty, QvIntegerProperty, QvScalarProperty, QvScalar3Property, QvEnumProperty,
                        QvColorProperty, QvStringProperty, QvLinearProperty, QvLinear3Property, QvAngularProperty,
                        QvAngular3Property, QvMatrix4Property, QvMeshProperty, QvTimeProperty, QvEntityProperty,
                        QvReferenceProperty>(source, destination, from);
    return copyAmong<double, QvScalarProperty, QvLinearProperty, QvAngularProperty, QvTimeProperty>(source, from,
                                                                                                    destination, to) ||
           copyAmong<std::uint32_t, QvIntegerProperty, QvEntityProperty>(source, from, destination, to) ||
           copyAmong<Quorvel::Math::Vector3<double>, QvScalar3Property, QvLinear3Property>(source, from, destination,
                                                                                           to);
}

} // namespace Quorvel::Properties
