// QvPropertyBlock: the registry component that holds every property of one entity, static (from its template) and
// dynamic (added at run time), and the one place where reading a property pulls evaluation and writing one
// notifies.
//
// Contract:
// - Properties keep the order in which they were added (the template's declaration order, then dynamic ones), and
//   are found by name through a hash index. Their addresses never change; the block's own address may, as the
//   registry moves components when it compacts.
// - Typed getters without a fallback run the pre-read hook, then check the type: with the context's evaluator hint
//   kOff nothing is evaluated; an entity without dirty bits is read as stored; otherwise the property's node is
//   evaluated first. Getters with a fallback return it for a missing name without running anything, and otherwise
//   behave as the getter without one.
// - Typed setters store through the class's setValue, then deliver QvPropertyChangedEvent at once and only then
//   mark the property's dependency-graph node dirty. Writing the value already held still does both.
// - Errors: a missing name throws std::domain_error "Property '{entity}.{name}' does not exist"; a type other than
//   the accessor's throws std::domain_error "{name} is of '{type}' type, it was expected to be '{type}'"; a field
//   name or field value without an entry throws std::out_of_range. A failed setter changes and notifies nothing.
// - The context record, the dispatcher and the dependency graph are taken from the registry context at each use;
//   without them (before start-up) reads evaluate, writes skip the event or the dirtying, and properties are
//   added with node id 0.
// - Destroying a block destroys its properties but leaves their graph nodes: whoever destroys an entity removes
//   them first. Main thread only.
#pragma once

#include "scene/properties/property.h"

#include <quorvel/math/angle.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QvPropertyBlock {
public:
    QvPropertyBlock() = default;
    explicit QvPropertyBlock(QvEntity owner) : mEntity(owner) {}
    // The source is left with QvNull and no properties; assigning first destroys the target's own properties.
    QvPropertyBlock(QvPropertyBlock&& other) noexcept;
    QvPropertyBlock& operator=(QvPropertyBlock&& other) noexcept;
    QvPropertyBlock(const QvPropertyBlock&) = delete;
    QvPropertyBlock& operator=(const QvPropertyBlock&) = delete;
    ~QvPropertyBlock() = default;

    QvEntity owner() const { return mEntity; }
    std::size_t size() const { return mProperties.size(); }
    // In the order the properties were added.
    const std::vector<std::unique_ptr<QvProperty>>& properties() const { return mProperties; }

    // No hook runs in these four.
    QvProperty& getProperty(std::string_view name, QvPropertyType type) const;
    QvProperty* findProperty(std::string_view name) const;
    // kInvalid for a missing name.
    QvPropertyType getType(std::string_view name) const;
    // Whether the property exists and its affects set holds the other name.
    bool affects(std::string_view name, std::string_view affected) const;

    bool getBoolean(std::string_view name) const;
    bool getBoolean(std::string_view name, bool fallback) const;
    std::int32_t getInteger(std::string_view name) const;
    std::int32_t getInteger(std::string_view name, std::int32_t fallback) const;
    double getScalar(std::string_view name) const;
    double getScalar(std::string_view name, double fallback) const;
    Quorvel::Math::Vector3<double> getScalar3(std::string_view name) const;
    Quorvel::Math::Vector3<double> getScalar3(std::string_view name, Quorvel::Math::Vector3<double> fallback) const;
    std::int16_t getEnum(std::string_view name) const;
    std::int16_t getEnum(std::string_view name, std::int16_t fallback) const;
    // The field name of the stored value.
    const std::string& getField(std::string_view name) const;
    std::string getField(std::string_view name, std::string fallback) const;
    QvColor getColor(std::string_view name) const;
    QvColor getColor(std::string_view name, QvColor fallback) const;
    std::string getString(std::string_view name) const;
    std::string getString(std::string_view name, std::string fallback) const;
    double getLinear(std::string_view name) const;
    double getLinear(std::string_view name, double fallback) const;
    Quorvel::Math::Vector3<double> getLinear3(std::string_view name) const;
    Quorvel::Math::Vector3<double> getLinear3(std::string_view name, Quorvel::Math::Vector3<double> fallback) const;
    Quorvel::Math::Rad<double> getAngular(std::string_view name) const;
    Quorvel::Math::Rad<double> getAngular(std::string_view name, Quorvel::Math::Rad<double> fallback) const;
    QvEulerRotation getAngular3(std::string_view name) const;
    QvEulerRotation getAngular3(std::string_view name, QvEulerRotation fallback) const;
    // The reference stays valid for the block's life and sees later writes.
    const Quorvel::Math::Matrix4<double>& getMatrix(std::string_view name) const;
    Quorvel::Math::Matrix4<double> getMatrix(std::string_view name,
                                             const Quorvel::Math::Matrix4<double>& fallback) const;
    const QvMesh& getMesh(std::string_view name) const;
    QvMesh getMesh(std::string_view name, const QvMesh& fallback) const;
    double getTime(std::string_view name) const;
    double getTime(std::string_view name, double fallback) const;
    QvEntity getEntity(std::string_view name) const;
    QvEntity getEntity(std::string_view name, QvEntity fallback) const;
    void* getReference(std::string_view name) const;
    void* getReference(std::string_view name, void* fallback) const;

    void setBoolean(std::string_view name, bool value);
    void setInteger(std::string_view name, std::int32_t value);
    void setScalar(std::string_view name, double value);
    void setScalar3(std::string_view name, const Quorvel::Math::Vector3<double>& value);
    void setEnum(std::string_view name, std::int16_t value);
    // Stores the value registered for the field name.
    void setField(std::string_view name, const std::string& field);
    void setColor(std::string_view name, QvColor value);
    void setString(std::string_view name, std::string value);
    void setLinear(std::string_view name, double value);
    void setLinear3(std::string_view name, const Quorvel::Math::Vector3<double>& value);
    void setAngular(std::string_view name, Quorvel::Math::Rad<double> value);
    void setAngular3(std::string_view name, const QvEulerRotation& value);
    void setMatrix(std::string_view name, const Quorvel::Math::Matrix4<double>& value);
    void setMesh(std::string_view name, const QvMesh& value);
    void setTime(std::string_view name, double value);
    void setEntity(std::string_view name, QvEntity value);
    void setReference(std::string_view name, void* value);

    // A static property: the block takes the object and gives it a graph node, whose id it returns; flags, owner and
    // affects stay as the caller made them. A name already held throws std::runtime_error "Static property already
    // exists" and leaves the object with the caller.
    template <std::derived_from<QvProperty> P> QvNodeId addProperty(std::unique_ptr<P>&& property) {
        if (property == nullptr)
            return 0;
        refuseHeldStaticName(property->name);
        return adoptStatic(std::move(property));
    }
    // A dynamic property of the type's class with the new-property value (kAngular included, as 0 radians), the
    // dynamic flag and a graph node that feeds the block's "startState", so writing it dirties the start state.
    // Throws std::runtime_error "Dynamic property already exists" for a name already held and "Unsupported type"
    // for kField, kAuto, kInvalid and values outside the enumeration; nothing is added then.
    QvProperty* addProperty(const std::string& name, QvPropertyType type);

private:
    template <class P> P& typed(std::string_view name) const;
    template <class P> P* read(std::string_view name, bool required) const;
    template <class P, class V> void write(std::string_view name, V&& value);
    QvProperty& insert(std::unique_ptr<QvProperty> property);
    void refuseHeldStaticName(const std::string& name) const;
    QvNodeId adoptStatic(std::unique_ptr<QvProperty> property);

    QvEntity mEntity{QvNull};
    std::vector<std::unique_ptr<QvProperty>> mProperties;
    std::unordered_map<std::string, QvProperty*, QvStringHash, std::equal_to<>> mIndex;
};

namespace Quorvel::Properties {

// The block of a live entity, or null.
QvPropertyBlock* findBlock(QvEntity entity);

// False for an entity without a block and for a name the block does not hold.
bool hasProperty(QvEntity entity, std::string_view name);
bool isAnimatable(QvEntity entity, std::string_view name);
bool isPromoted(QvEntity entity, std::string_view name);
// The value of an Enum property's field, without evaluating. 0 with the warning "No property with name '{name}'"
// for a missing property (an entity without a block included), 0 without a message for a property that is not an
// Enum, 0 with "No field with key '{name}.{field}'" for an unknown field.
std::int16_t toEnum(QvEntity entity, std::string_view name, std::string_view field);

} // namespace Quorvel::Properties
