/*
 * Builds property objects from a type tag and copies values between them. Each constructor takes
 * its type word from the class's own tag, so the word and the class agree from the start. Creation
 * maps a tag to its class in one switch, while copying goes through the type table. An enum
 * property also keeps two maps, label to value and value to label, which are filled together.
 */
#include "scene/properties/property.h"

#include "scene/properties/property_traits.h"
#include "scene/text_forms.h"

#include <algorithm>
#include <utility>

bool QvAffects::insert(std::string name) {
    // The check runs before the move, while name still holds its text.
    if (contains(name))
        return false;
    names_.push_back(std::move(name));
    return true;
}

bool QvAffects::contains(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

QvProperty::QvProperty(std::string propertyName, QvPropertyType type)
    : name(std::move(propertyName)), typeName(Quorvel::toString(type)) {}

// Both numbers start at initial; setValue later changes value alone, so the default survives every
// write.
QvEnumProperty::QvEnumProperty(std::string propertyName, std::int16_t initial)
    : QvProperty(std::move(propertyName), kType), value(initial), defaultValue(initial) {}

void QvEnumProperty::addField(std::string fieldName, std::int16_t fieldValue) {
    // The label is copied here and moved on the next line; the other way round, this map would
    // receive a moved-from string. Adding "A" as 1 and then "B" as 1 leaves 1 -> "B" here, while
    // both labels map to 1 below.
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
    // These tags have no class to build. With no default label, a value outside the enumeration
    // matches no case either and ends at the same null return.
    case QvPropertyType::kField:
    case QvPropertyType::kAuto:
    case QvPropertyType::kInvalid:
        break;
    }
    return nullptr;
}

bool copyValue(const QvProperty& source, QvProperty& destination) {
    // The destination's type picks the row, and a row without a copy function answers false before
    // anything is written.
    const auto copy = traits(destination.getType()).copy;
    return copy != nullptr && copy(source, destination);
}

} // namespace Quorvel::Properties
