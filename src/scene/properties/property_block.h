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
// - Typed setters store through the class's setValue, clamp to the template's limits (property_limits.h), then
//   deliver QvPropertyChangedEvent at once and only then mark the property's dependency-graph node dirty. Writing
//   the value already held still does both.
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
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QvPropertyBlock {
public:
    QvPropertyBlock() = default;
    explicit QvPropertyBlock(QvEntity owner) : entity_(owner) {}
    // The source is left with QvNull and no properties; assigning first destroys the target's own properties.
    QvPropertyBlock(QvPropertyBlock&& other) noexcept;
    QvPropertyBlock& operator=(QvPropertyBlock&& other) noexcept;
    QvPropertyBlock(const QvPropertyBlock&) = delete;
    QvPropertyBlock& operator=(const QvPropertyBlock&) = delete;
    ~QvPropertyBlock() = default;

    QvEntity owner() const { return entity_; }
    std::size_t size() const { return properties_.size(); }
    // In the order the properties were added.
    const std::vector<std::unique_ptr<QvProperty>>& properties() const { return properties_; }

    // No hook runs in these four.
    QvProperty& getProperty(std::string_view name, QvPropertyType type) const;
    QvProperty* findProperty(std::string_view name) const;
    // kInvalid for a missing name.
    QvPropertyType getType(std::string_view name) const;
    // Whether the property exists and its affects set holds the other name.
    bool affects(std::string_view name, std::string_view affected) const;

    bool getBoolean(std::string_view name) const { return required<QvBooleanProperty>(name).value; }
    bool getBoolean(std::string_view name, bool fallback) const { return valueOr<QvBooleanProperty>(name, fallback); }
    std::int32_t getInteger(std::string_view name) const { return required<QvIntegerProperty>(name).value; }
    std::int32_t getInteger(std::string_view name, std::int32_t fallback) const {
        return valueOr<QvIntegerProperty>(name, fallback);
    }
    double getScalar(std::string_view name) const { return required<QvScalarProperty>(name).value; }
    double getScalar(std::string_view name, double fallback) const { return valueOr<QvScalarProperty>(name, fallback); }
    Quorvel::Math::Vector3<double> getScalar3(std::string_view name) const {
        return required<QvScalar3Property>(name).value;
    }
    Quorvel::Math::Vector3<double> getScalar3(std::string_view name, Quorvel::Math::Vector3<double> fallback) const {
        return valueOr<QvScalar3Property>(name, fallback);
    }
    std::int16_t getEnum(std::string_view name) const { return required<QvEnumProperty>(name).value; }
    std::int16_t getEnum(std::string_view name, std::int16_t fallback) const {
        return valueOr<QvEnumProperty>(name, fallback);
    }
    // The field name of the stored value.
    const std::string& getField(std::string_view name) const;
    std::string getField(std::string_view name, std::string fallback) const;
    QvColor getColor(std::string_view name) const { return required<QvColorProperty>(name).value; }
    QvColor getColor(std::string_view name, QvColor fallback) const { return valueOr<QvColorProperty>(name, fallback); }
    std::string getString(std::string_view name) const { return required<QvStringProperty>(name).value; }
    std::string getString(std::string_view name, std::string fallback) const {
        return valueOr<QvStringProperty>(name, fallback);
    }
    double getLinear(std::string_view name) const { return required<QvLinearProperty>(name).value; }
    double getLinear(std::string_view name, double fallback) const { return valueOr<QvLinearProperty>(name, fallback); }
    Quorvel::Math::Vector3<double> getLinear3(std::string_view name) const {
        return required<QvLinear3Property>(name).value;
    }
    Quorvel::Math::Vector3<double> getLinear3(std::string_view name, Quorvel::Math::Vector3<double> fallback) const {
        return valueOr<QvLinear3Property>(name, fallback);
    }
    Quorvel::Math::Rad<double> getAngular(std::string_view name) const {
        return Quorvel::Math::Rad<double>{required<QvAngularProperty>(name).value};
    }
    Quorvel::Math::Rad<double> getAngular(std::string_view name, Quorvel::Math::Rad<double> fallback) const {
        return valueOr<QvAngularProperty>(name, fallback);
    }
    QvEulerRotation getAngular3(std::string_view name) const { return required<QvAngular3Property>(name).value; }
    QvEulerRotation getAngular3(std::string_view name, QvEulerRotation fallback) const {
        return valueOr<QvAngular3Property>(name, fallback);
    }
    // The reference stays valid for the block's life and sees later writes.
    const Quorvel::Math::Matrix4<double>& getMatrix(std::string_view name) const {
        return required<QvMatrix4Property>(name).value;
    }
    Quorvel::Math::Matrix4<double> getMatrix(std::string_view name,
                                             const Quorvel::Math::Matrix4<double>& fallback) const {
        return valueOr<QvMatrix4Property>(name, fallback);
    }
    const QvMesh& getMesh(std::string_view name) const { return required<QvMeshProperty>(name).value; }
    QvMesh getMesh(std::string_view name, const QvMesh& fallback) const {
        return valueOr<QvMeshProperty>(name, fallback);
    }
    double getTime(std::string_view name) const { return required<QvTimeProperty>(name).value; }
    double getTime(std::string_view name, double fallback) const { return valueOr<QvTimeProperty>(name, fallback); }
    QvEntity getEntity(std::string_view name) const { return required<QvEntityProperty>(name).value; }
    QvEntity getEntity(std::string_view name, QvEntity fallback) const {
        return valueOr<QvEntityProperty>(name, fallback);
    }
    void* getReference(std::string_view name) const { return required<QvReferenceProperty>(name).value; }
    void* getReference(std::string_view name, void* fallback) const {
        return valueOr<QvReferenceProperty>(name, fallback);
    }

    void setBoolean(std::string_view name, bool value) { write<QvBooleanProperty>(name, value); }
    void setInteger(std::string_view name, std::int32_t value) { write<QvIntegerProperty>(name, value); }
    void setScalar(std::string_view name, double value) { write<QvScalarProperty>(name, value); }
    void setScalar3(std::string_view name, const Quorvel::Math::Vector3<double>& value) {
        write<QvScalar3Property>(name, value);
    }
    void setEnum(std::string_view name, std::int16_t value) { write<QvEnumProperty>(name, value); }
    // Stores the value registered for the field name.
    void setField(std::string_view name, const std::string& field);
    void setColor(std::string_view name, QvColor value) { write<QvColorProperty>(name, value); }
    void setString(std::string_view name, std::string value) { write<QvStringProperty>(name, std::move(value)); }
    void setLinear(std::string_view name, double value) { write<QvLinearProperty>(name, value); }
    void setLinear3(std::string_view name, const Quorvel::Math::Vector3<double>& value) {
        write<QvLinear3Property>(name, value);
    }
    void setAngular(std::string_view name, Quorvel::Math::Rad<double> value) { write<QvAngularProperty>(name, value); }
    void setAngular3(std::string_view name, const QvEulerRotation& value) { write<QvAngular3Property>(name, value); }
    void setMatrix(std::string_view name, const Quorvel::Math::Matrix4<double>& value) {
        write<QvMatrix4Property>(name, value);
    }
    void setMesh(std::string_view name, const QvMesh& value) { write<QvMeshProperty>(name, value); }
    void setTime(std::string_view name, double value) { write<QvTimeProperty>(name, value); }
    void setEntity(std::string_view name, QvEntity value) { write<QvEntityProperty>(name, value); }
    void setReference(std::string_view name, void* value) { write<QvReferenceProperty>(name, value); }

    // A static property: the block takes the object and gives it a graph node, whose id it returns; flags, owner and
    // affects stay as the caller made them. A name already held throws std::runtime_error "Static property already
    // exists" and leaves the object with the caller.
    template <std::derived_from<QvProperty> P> QvNodeId addProperty(std::unique_ptr<P>&& property) {
        if (property == nullptr)
            return 0;
        if (findProperty(property->name) != nullptr)
            throw std::runtime_error("Static property already exists");
        return insert(std::move(property)).nodeId;
    }
    // A dynamic property of the type's class with the new-property value (kAngular included, as 0 radians), the
    // dynamic flag and a graph node that feeds the block's "startState", so writing it dirties the start state.
    // Throws std::runtime_error "Dynamic property already exists" for a name already held and "Unsupported type"
    // for kField, kAuto, kInvalid and values outside the enumeration; nothing is added then.
    QvProperty* addProperty(const std::string& name, QvPropertyType type);

private:
    // Every getter's road. A missing name gives null without running anything unless the property is required;
    // otherwise the pre-read hook runs, then the checks of getProperty. Once the hook has run the block may have
    // moved, so nothing of it is touched afterwards.
    QvProperty* read(std::string_view name, QvPropertyType type, bool required) const;
    template <class P> P& required(std::string_view name) const { return static_cast<P&>(*read(name, P::kType, true)); }
    template <class P, class V> V valueOr(std::string_view name, const V& fallback) const {
        const auto* property = static_cast<const P*>(read(name, P::kType, false));
        return property != nullptr ? V(property->value) : fallback;
    }
    // Every setter's road: the checks of getProperty, setValue, the template's limits, then the post-write hook.
    template <class P, class V> void write(std::string_view name, V&& value) {
        auto& property = static_cast<P&>(getProperty(name, P::kType));
        property.setValue(std::forward<V>(value));
        if (property.limits != nullptr)
            Quorvel::Properties::clampToLimits(property);
        written(property, name);
    }
    // The post-write hook: the event, then the dirtying.
    void written(const QvProperty& property, std::string_view name);
    // Stores the property, gives it its graph node and returns it.
    QvProperty& insert(std::unique_ptr<QvProperty> property);

    // The index's hash: every read by name pays it, and names are a few words long, so it takes them eight bytes
    // at a time (the last word overlapping the one before), and shorter ones in at most two loads, rather than
    // through the library's general byte hash or a loop over bytes whose end the processor cannot foresee.
    struct NameHash {
        std::uint64_t operator()(std::string_view name) const {
            constexpr std::uint64_t kMix = 0xbf58476d1ce4e5b9ull;
            const char* bytes = name.data();
            const std::size_t size = name.size();
            std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
            const auto mix = [&hash](std::uint64_t word) {
                hash = (hash ^ word) * kMix;
                hash ^= hash >> 32;
            };
            if (size >= 8) {
                std::uint64_t word = 0;
                for (std::size_t at = 0; at + 8 < size; at += 8) {
                    std::memcpy(&word, bytes + at, 8);
                    mix(word);
                }
                std::memcpy(&word, bytes + size - 8, 8);
                mix(word);
            } else if (size >= 4) {
                // Two words overlapping in the middle: with the size mixed in, each name still gets its own word.
                std::uint32_t first = 0;
                std::uint32_t last = 0;
                std::memcpy(&first, bytes, 4);
                std::memcpy(&last, bytes + size - 4, 4);
                mix(std::uint64_t{first} | std::uint64_t{last} << 32);
            } else if (size != 0) {
                // The first, middle and last bytes are all of them.
                const auto byte = [bytes](std::size_t at) {
                    return std::uint64_t{static_cast<unsigned char>(bytes[at])};
                };
                mix(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
            } else {
                mix(0);
            }
            return hash * kMix ^ (hash >> 29);
        }
    };
    // One entry of the name index. The index is a power-of-two table probed linearly and kept at most half full, so
    // a lookup most often reads the one line of its slot, and compares names only on an equal hash, against the
    // property's own name, which a read goes on to use anyway (nothing renames a property once it is in a block).
    // Properties are never taken out of a block, so an empty slot ends every probe.
    struct Slot {
        std::uint64_t hash{0};
        QvProperty* property{nullptr};
    };
    QvProperty* lookUp(std::string_view name) const;
    // Enters a property whose name the index does not hold yet.
    void indexName(QvProperty& property);

    QvEntity entity_{QvNull};
    std::vector<std::unique_ptr<QvProperty>> properties_;
    std::vector<Slot> index_;
};

namespace Quorvel::Properties {

// The block of a live entity, or null.
QvPropertyBlock* findBlock(QvEntity entity);
// The property of that name in the block of a live entity, or null; no hook runs.
QvProperty* findProperty(QvEntity entity, std::string_view name);

// False for an entity without a block and for a name the block does not hold.
bool hasProperty(QvEntity entity, std::string_view name);
bool isAnimatable(QvEntity entity, std::string_view name);
bool isPromoted(QvEntity entity, std::string_view name);
// The value of an Enum property's field, without evaluating. 0 with the warning "No property with name '{name}'"
// for a missing property (an entity without a block included), 0 without a message for a property that is not an
// Enum, 0 with "No field with key '{name}.{field}'" for an unknown field.
std::int16_t toEnum(QvEntity entity, std::string_view name, std::string_view field);

} // namespace Quorvel::Properties
