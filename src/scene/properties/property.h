// Property objects: one polymorphic class per value type, each with a name, its owning entity, a flag word, the
// names of the sibling properties it affects and its node in the dependency graph, plus (for valued types) a default
// and a current value. A property block owns them; their addresses never change for their whole life.
//
// setValue stores the current value and does nothing else: no comparison, no event, no dirtying. Writes that must
// notify go through the property block. The component writes of the three-component and matrix classes refuse an
// index past the last component and change nothing then.
#pragma once

#include "foundation/graph/graph_types.h"
#include "scene/mesh.h"
#include "scene/properties/property_flags.h"
#include "scene/properties/property_limits.h"

#include <quorvel/math/angle.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Lets string-keyed maps be searched with a string_view, so that lookups by name copy nothing.
struct QvStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// The names a property affects, in the order they were added and without repeats. Scene creation makes one
// dependency-graph edge per name, so this order is the order of those edges.
class QvAffects {
public:
    // False, changing nothing, when the name is there already.
    bool insert(std::string name);
    bool contains(std::string_view name) const;
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    std::vector<std::string>::const_iterator begin() const { return names_.begin(); }
    std::vector<std::string>::const_iterator end() const { return names_.end(); }

private:
    std::vector<std::string> names_;
};

struct QvProperty {
    std::string name;
    // The type word ("Scalar"), as Quorvel::toString gives it.
    std::string typeName;
    // Set when the property is added to a block; 0 while it is in none.
    QvNodeId nodeId{0};
    QvEntity entity{QvNull};
    std::uint16_t flags{kPropertyInitialFlags};
    QvAffects affects;
    // The template's "min" and "max", which the block's writes clamp to; null for a property without them.
    std::unique_ptr<QvPropertyLimits> limits;

    QvProperty(const QvProperty&) = delete;
    QvProperty& operator=(const QvProperty&) = delete;
    virtual ~QvProperty() = default;
    // The current value's storage for the classes whose value is numbers laid out flat; null for the others.
    virtual void* data() { return nullptr; }
    virtual QvPropertyType getType() const = 0;

    const std::string& getName() const { return name; }
    QvEntity getEntity() const { return entity; }
    bool hasFlag(QvPropertyFlag flag) const { return (flags & flag) != 0; }

    // The properties this one feeds, or that feed it, over the valid neighbours of its node in the graph's order.
    std::vector<QvProperty*> getOutgoing() const;
    std::vector<QvProperty*> getIncoming() const;

protected:
    QvProperty(std::string name, QvPropertyType type);
};

// The common base of the length and angle triples; it adds nothing.
struct QvProperty3 : QvProperty {
protected:
    using QvProperty::QvProperty;
};

namespace Quorvel::Properties::detail {

template <class Base, QvPropertyType Type, class Value, bool ExposesData> struct Valued : Base {
    static constexpr QvPropertyType kType = Type;

    Value defaultValue;
    Value value;

    explicit Valued(std::string name, Value initial = Value{})
        : Base(std::move(name), Type), defaultValue(initial), value(std::move(initial)) {}

    QvPropertyType getType() const final { return Type; }
    void* data() final {
        if constexpr (ExposesData)
            return &value;
        else
            return nullptr;
    }
    void setValue(Value newValue) { value = std::move(newValue); }
};

// Index 4c + r of a matrix is column c, row r; a triple's indices are x, y, z.
template <class Base, QvPropertyType Type, class Value, std::size_t Count>
struct Componentwise : Valued<Base, Type, Value, true> {
    using Valued<Base, Type, Value, true>::Valued;
    using Valued<Base, Type, Value, true>::setValue;

    bool setValue(double component, std::uint64_t index) {
        if (index >= Count)
            return false;
        this->value.data()[index] = component;
        return true;
    }
};

} // namespace Quorvel::Properties::detail

struct QvBooleanProperty final
    : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kBoolean, bool, false> {
    using Valued::Valued;
};

struct QvIntegerProperty final
    : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kInteger, std::int32_t, false> {
    using Valued::Valued;
};

struct QvScalarProperty final : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kScalar, double, true> {
    using Valued::Valued;
};

struct QvScalar3Property final : Quorvel::Properties::detail::Componentwise<QvProperty, QvPropertyType::kScalar3,
                                                                            Quorvel::Math::Vector3<double>, 3> {
    using Componentwise::Componentwise;
};

struct QvEnumProperty final : QvProperty {
    static constexpr QvPropertyType kType = QvPropertyType::kEnum;

    std::unordered_map<std::int16_t, std::string> fieldNames;
    std::unordered_map<std::string, std::int16_t, QvStringHash, std::equal_to<>> fieldValues;
    std::int16_t value;
    std::int16_t defaultValue;

    explicit QvEnumProperty(std::string name, std::int16_t initial = 0);
    QvPropertyType getType() const override { return kType; }
    void setValue(std::int16_t newValue) { value = newValue; }
    // A value named again takes the new name; the old name still converts to the value.
    void addField(std::string fieldName, std::int16_t fieldValue);
};

struct QvColorProperty final : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kColor, QvColor, false> {
    using Valued::Valued;
};

struct QvStringProperty final
    : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kString, std::string, false> {
    using Valued::Valued;
};

struct QvLinearProperty final : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kLinear, double, true> {
    using Valued::Valued;
};

struct QvLinear3Property final : Quorvel::Properties::detail::Componentwise<QvProperty3, QvPropertyType::kLinear3,
                                                                            Quorvel::Math::Vector3<double>, 3> {
    using Componentwise::Componentwise;
};

// Radians, kept as a plain double so that data() sees the number.
struct QvAngularProperty final
    : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kAngular, double, true> {
    explicit QvAngularProperty(std::string name, Quorvel::Math::Rad<double> initial = {})
        : Valued(std::move(name), static_cast<double>(initial)) {}
    void setValue(Quorvel::Math::Rad<double> angle) { value = static_cast<double>(angle); }
};

// A component write leaves the rotation-order field alone.
struct QvAngular3Property final
    : Quorvel::Properties::detail::Componentwise<QvProperty3, QvPropertyType::kAngular3, QvEulerRotation, 3> {
    using Componentwise::Componentwise;
};

struct QvMatrix4Property final : Quorvel::Properties::detail::Componentwise<QvProperty, QvPropertyType::kMatrix4,
                                                                            Quorvel::Math::Matrix4<double>, 16> {
    using Componentwise::Componentwise;
};

struct QvMeshProperty final : QvProperty {
    static constexpr QvPropertyType kType = QvPropertyType::kMesh;

    QvMesh value;

    explicit QvMeshProperty(std::string name, QvMesh initial = {});
    QvPropertyType getType() const override { return kType; }
    void setValue(const QvMesh& mesh) { value = mesh; }
};

struct QvTimeProperty final : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kTime, double, true> {
    using Valued::Valued;
};

// Carries no value: it exists to be connected.
struct QvMessageProperty final : QvProperty {
    static constexpr QvPropertyType kType = QvPropertyType::kMessage;

    explicit QvMessageProperty(std::string name);
    QvPropertyType getType() const override { return kType; }
};

struct QvEntityProperty final
    : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kEntity, QvEntity, false> {
    explicit QvEntityProperty(std::string name, QvEntity initial = QvNull) : Valued(std::move(name), initial) {}
};

// The pointer is the host's or a script's; the core never owns or follows it.
struct QvReferenceProperty final
    : Quorvel::Properties::detail::Valued<QvProperty, QvPropertyType::kReference, void*, false> {
    using Valued::Valued;
};

namespace Quorvel::Properties {

// A property of the type's class holding the value a new dynamic property starts with (false, 0, "", identity,
// QvNull, (0, 0, 0, 1) for colours, ...); null for kField, kAuto, kInvalid and values outside the enumeration.
std::unique_ptr<QvProperty> make(std::string name, QvPropertyType type);

// The property as its class when it is of that class's type, else null: the one sanctioned downcast.
template <class P> P* cast(QvProperty* property) {
    return property != nullptr && property->getType() == P::kType ? static_cast<P*>(property) : nullptr;
}
template <class P> const P* cast(const QvProperty* property) {
    return property != nullptr && property->getType() == P::kType ? static_cast<const P*>(property) : nullptr;
}

// Stores the source's current value in the destination, as its setValue would, when a value of the source's type
// can be stored there unchanged: the same valued type, or two types that hold the same numbers (kScalar, kLinear,
// kAngular and kTime one double; kInteger and kEntity one 32-bit integer; kScalar3 and kLinear3 three doubles).
// False, changing nothing, otherwise (kMessage included). The destination type's row of the type table
// (property_traits.h) does the copy.
bool copyValue(const QvProperty& source, QvProperty& destination);

} // namespace Quorvel::Properties
