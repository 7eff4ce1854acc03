/*
 * Stores an entity's properties and carries every read and write by name. A getter finds the
 * property through the hash index, lets evaluation run if the owner is dirty, and only then checks
 * that the name exists and has the right type. A setter checks first, stores, then sends the
 * change event and marks the graph node dirty. Evaluation and listeners can move the block, so the
 * code copies what it needs beforehand and relies on the heap addresses of the properties, which
 * stay put. Adding a property enters it in the index, the ordered list and the graph, in that
 * order.
 */
#include "scene/properties/property_block.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/components/base.h"
#include "scene/context.h"
#include "scene/evaluation/evaluation.h"
#include "scene/names.h"
#include "scene/property_events.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

spdlog::logger& logger() {
    return *Quorvel::Logging::get(QvLoggingName::kProperties);
}

std::string enumeratorOf(QvPropertyType type) {
    return fmt::format("{}", fmt::streamed(type));
}

[[noreturn]] void throwMissing(QvEntity owner, std::string_view name) {
    // The owner comes in as an argument rather than from the block, because a read can reach this
    // after evaluation has moved the block.
    throw std::domain_error("Property '" + Quorvel::Scene::getName(owner) + "." + std::string(name) +
                            "' does not exist");
}

[[noreturn]] void throwWrongType(const QvProperty& property, QvPropertyType expected) {
    throw std::domain_error(property.name + " is of '" + enumeratorOf(property.getType()) +
                            "' type, it was expected to be '" + enumeratorOf(expected) + "'");
}

// The lookup's errors: a missing name, then another type.
QvProperty& checked(QvProperty* property, QvEntity owner, std::string_view name, QvPropertyType expected) {
    // The null test has to come first, since the type test reads through the pointer.
    if (property == nullptr)
        throwMissing(owner, name);
    if (property->getType() != expected)
        throwWrongType(*property, expected);
    return *property;
}

QvDependencyGraph* dependencyGraph() {
    // Null when the registry context holds no graph, so each caller tests the result.
    return QvGlobals->ctx().find<QvDependencyGraph>();
}

// Scene::isDirty(entity, kAny) without its kind lookup, which every block's owner passes: archetype objects made it.
bool hasDirtyBits(QvEntity entity) {
    // An entity without the evaluation component counts as having no dirty bits, so its properties
    // are read as stored.
    const auto* evaluation = QvRegistry.try_get<QvEvaluationComponent>(entity);
    return evaluation != nullptr && (evaluation->dirty & QvDirty::kAny) != QvDirty::kNone;
}

#ifndef NDEBUG
// Graph dirtiness never sets entity bits, so a read can miss an upstream change; debug builds say so.
void flagSkippedEvaluation(QvEntity owner, const QvProperty* property) {
    const QvDependencyGraph* graph = dependencyGraph();
    if (property == nullptr || graph == nullptr || !graph->isDirty(property->nodeId))
        return;
    logger().warn("'{}.{}' was read as stored: its node is dirty but the entity has no dirty bit",
                  Quorvel::Scene::getName(owner), property->name);
}
#endif

// Runs before every typed read of a held name, and of a missing one by a getter without a fallback. Touches
// neither the block nor anything but the owner and the property, as evaluation may move the block.
void preRead(QvEntity owner, QvProperty* property) {
    const auto* context = QvGlobals->ctx().find<QvContext>();
    // Only a context that exists and says kOff stops evaluation here; with no context the read
    // goes on to the dirty test.
    if (context != nullptr && context->evaluatorHint == QvEvaluatorHint::kOff) {
        logger().trace("Evaluation was kOff");
        return;
    }
    if (!hasDirtyBits(owner)) {
#ifndef NDEBUG
        flagSkippedEvaluation(owner, property);
#endif
        return;
    }
    // A missing name has nothing to evaluate; the caller's check throws for it right after this
    // returns.
    if (property != nullptr)
        Quorvel::Evaluation::evaluate(owner, property);
}

const std::string& fieldNameOf(const QvEnumProperty& property) {
    // An enum can hold a number without a label, since setEnum stores any 16-bit value and limits
    // are optional. Asking for the label then throws, even in the getter with a fallback, which
    // covers a missing property only.
    const auto field = property.fieldNames.find(property.value);
    if (field == property.fieldNames.end())
        throw std::out_of_range("Value " + std::to_string(property.value) + " of '" + property.name +
                                "' has no field name");
    return field->second;
}

// The labels in the order of their values, so that the list reads as the template lists them.
std::string fieldList(const QvEnumProperty& property) {
    // The hash map has no useful order, so the labels are sorted by value first. The views point
    // into the property's own strings, which outlive this map.
    std::map<std::int16_t, std::string_view> ordered;
    for (const auto& [value, label] : property.fieldNames)
        ordered.emplace(value, label);
    std::string list;
    // Only the first label goes without a separator: values 0 and 1 labelled "Off" and "On" give
    // 'Off', 'On'.
    for (const auto& [value, label] : ordered)
        list += (list.empty() ? "'" : ", '") + std::string(label) + "'";
    return list.empty() ? "none" : list;
}

} // namespace

// Moving the vectors hands over the pointers, not the property objects, so the slots in index_
// still point at the right properties afterwards.
QvPropertyBlock::QvPropertyBlock(QvPropertyBlock&& other) noexcept
    : entity_(std::exchange(other.entity_, QvNull)), properties_(std::move(other.properties_)),
      index_(std::move(other.index_)) {
    other.properties_.clear();
    other.index_.clear();
}

QvPropertyBlock& QvPropertyBlock::operator=(QvPropertyBlock&& other) noexcept {
    // Without this test a self-assignment would destroy the block's own properties in the clears
    // below.
    if (this == &other)
        return *this;
    // The index goes first because its slots point into the objects that the next line destroys.
    index_.clear();
    properties_.clear();
    entity_ = std::exchange(other.entity_, QvNull);
    properties_ = std::move(other.properties_);
    index_ = std::move(other.index_);
    other.properties_.clear();
    other.index_.clear();
    return *this;
}

namespace {

// The names' own comparison, in the same loads as the hash: after an equal hash it almost always succeeds, and the
// library's memcmp costs a call and a dispatch more than these few words.
[[gnu::always_inline]] inline bool sameName(const std::string& held, std::string_view name) {
    const std::size_t size = name.size();
    if (held.size() != size)
        return false;
    const char* left = held.data();
    const char* right = name.data();
    if (size < 8) {
        // Two words overlapping in the middle, or the first, middle and last bytes, cover every short length.
        if (size >= 4) {
            // A size of 5 compares bytes 0-3 and 1-4; a size of 4 compares the same word twice.
            std::uint32_t a[2] = {};
            std::uint32_t b[2] = {};
            std::memcpy(&a[0], left, 4);
            std::memcpy(&a[1], left + size - 4, 4);
            std::memcpy(&b[0], right, 4);
            std::memcpy(&b[1], right + size - 4, 4);
            return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
        }
        if (size == 0)
            return true;
        // Size 1 reads byte 0 three times, size 2 reads bytes 0, 1, 1, and size 3 reads bytes 0,
        // 1, 2.
        return ((left[0] ^ right[0]) | (left[size / 2] ^ right[size / 2]) | (left[size - 1] ^ right[size - 1])) == 0;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    // The loop stops short of the final word, which the loads after it cover. A size of 20
    // compares at 0 and 8 here and then at 12; a size of 8 skips the loop altogether.
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        std::memcpy(&a, left + at, 8);
        std::memcpy(&b, right + at, 8);
        if (a != b)
            return false;
    }
    std::memcpy(&a, left + size - 8, 8);
    std::memcpy(&b, right + size - 8, 8);
    return a == b;
}

} // namespace

// Forced inline into read, the road of every typed getter, so that a read pays one call the fewer.
[[gnu::always_inline]] inline QvProperty* QvPropertyBlock::lookUp(std::string_view name) const {
    // An empty table must leave here: size() - 1 would wrap round and the probe would read past
    // the end.
    if (index_.empty())
        return nullptr;
    const std::uint64_t hash = NameHash{}(name);
    const std::size_t mask = index_.size() - 1;
    // The mask wraps the probe, so in a table of 16 slot 15 is followed by slot 0. The loop needs
    // no bound because at least half of the slots are empty.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = index_[at];
        if (slot.property == nullptr)
            return nullptr;
        // The stored hash rejects nearly all other names without touching their property; equal
        // hashes still need the name comparison, as two names can share one.
        if (slot.hash == hash && sameName(slot.property->name, name))
            return slot.property;
    }
}

void QvPropertyBlock::indexName(QvProperty& property) {
    constexpr std::size_t kFirstSize = 16;
    // properties_ does not hold the new one yet.
    if (2 * (properties_.size() + 1) > index_.size()) {
        // The first property makes 16 slots, which serve up to eight; the ninth asks for 18 and
        // doubles the table to 32. The size must stay a power of two, or the masks would skip
        // slots.
        std::vector<Slot> grown(std::max(kFirstSize, 2 * index_.size()));
        const std::size_t mask = grown.size() - 1;
        for (const Slot& slot : index_) {
            if (slot.property == nullptr)
                continue;
            // The stored hash is reused, so no name is hashed again. The position has to be worked
            // out anew because the wider mask lets one more bit through: hash 21 sits at 5 of 16
            // but at 21 of 32.
            std::size_t at = slot.hash & mask;
            while (grown[at].property != nullptr)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        // The old table is replaced only once the new one is complete, so a failed allocation
        // leaves it usable.
        index_ = std::move(grown);
    }
    const std::uint64_t hash = NameHash{}(property.name);
    const std::size_t mask = index_.size() - 1;
    std::size_t at = hash & mask;
    // Takes the first free slot from the name's home position, the same path lookUp walks.
    // Duplicates are not detected here; both addProperty overloads check for the name beforehand.
    while (index_[at].property != nullptr)
        at = (at + 1) & mask;
    index_[at] = Slot{hash, &property};
}

QvProperty* QvPropertyBlock::findProperty(std::string_view name) const {
    return lookUp(name);
}

QvProperty& QvPropertyBlock::getProperty(std::string_view name, QvPropertyType type) const {
    return checked(findProperty(name), entity_, name, type);
}

QvPropertyType QvPropertyBlock::getType(std::string_view name) const {
    const QvProperty* property = findProperty(name);
    return property != nullptr ? property->getType() : QvPropertyType::kInvalid;
}

bool QvPropertyBlock::affects(std::string_view name, std::string_view affected) const {
    const QvProperty* property = findProperty(name);
    return property != nullptr && property->affects.contains(affected);
}

QvProperty* QvPropertyBlock::read(std::string_view name, QvPropertyType type, bool required) const {
    QvProperty* property = lookUp(name);
    if (property == nullptr && !required)
        return nullptr;
    // Copied now because preRead may move the block, after which entity_ could no longer be read
    // through this.
    const QvEntity owner = entity_;
    preRead(owner, property);
    // Checking comes after the hook, so a read with the wrong type can still evaluate the property
    // before it throws.
    return &checked(property, owner, name, type);
}

// Listeners may destroy entities and so move this block: nothing of it is read once the event is out.
void QvPropertyBlock::written(const QvProperty& property, std::string_view name) {
    // The id is copied out because a listener that destroys this entity takes the property with
    // it.
    const QvNodeId node = property.nodeId;
    // The event carries its own copy of the name, so it does not depend on the caller's view.
    if (auto* events = QvGlobals->ctx().find<Quorvel::Ecs::Dispatcher>())
        events->trigger(QvPropertyChangedEvent{entity_, std::string(name)});
    if (QvDependencyGraph* graph = dependencyGraph())
        graph->setDirty(node);
}

const std::string& QvPropertyBlock::getField(std::string_view name) const {
    return fieldNameOf(required<QvEnumProperty>(name));
}

std::string QvPropertyBlock::getField(std::string_view name, std::string fallback) const {
    // The cast is sound because read has already thrown for another type; a null pointer stays
    // null.
    const auto* property = static_cast<const QvEnumProperty*>(read(name, QvPropertyType::kEnum, false));
    return property != nullptr ? fieldNameOf(*property) : fallback;
}

void QvPropertyBlock::setField(std::string_view name, const std::string& field) {
    // Both the property and the label are resolved before anything is stored, so either failure
    // leaves the old value and sends no event.
    auto& property = static_cast<QvEnumProperty&>(getProperty(name, QvPropertyType::kEnum));
    const auto value = property.fieldValues.find(field);
    if (value == property.fieldValues.end())
        throw std::out_of_range("'" + field + "' is not a field of '" + property.name + "': its fields are " +
                                fieldList(property));
    property.setValue(value->second);
    written(property, name);
}

QvProperty& QvPropertyBlock::insert(std::unique_ptr<QvProperty> property) {
    // The reference is taken before the move below empties the pointer; the object itself stays
    // where it is.
    QvProperty& added = *property;
    // Grown before the property is indexed, so that running out of memory leaves the block as it was.
    if (properties_.size() == properties_.capacity())
        properties_.reserve(std::max<std::size_t>(8, 2 * properties_.capacity()));
    // With the capacity secured above, the push_back after this cannot fail. Otherwise the index
    // could be left pointing at a property that was never stored.
    indexName(added);
    properties_.push_back(std::move(property));
    QvDependencyGraph* graph = dependencyGraph();
    // The graph node records the property's address, which holds because the object is never
    // relocated. Without a graph the id is 0.
    added.nodeId = graph != nullptr ? graph->addNode({entity_, &added}) : 0;
    return added;
}

QvProperty* QvPropertyBlock::addProperty(const std::string& name, QvPropertyType type) {
    if (findProperty(name) != nullptr)
        throw std::runtime_error("Dynamic property already exists");
    // The name is copied, not moved, since the log messages below still use it.
    std::unique_ptr<QvProperty> created = Quorvel::Properties::make(name, type);
    if (created == nullptr)
        throw std::runtime_error("Unsupported type");
    logger().trace("Added dynamic property '{}' ({})", name, fmt::streamed(type));
    // The flag is added to the initial flags rather than replacing them.
    created->flags |= kPropertyDynamic;
    created->entity = entity_;
    QvProperty& added = insert(std::move(created));

    const QvProperty* startState = findProperty("startState");
    // The property has already been added at this point, so a block without "startState" costs
    // only the link and a warning; the caller still gets the property.
    if (startState == nullptr) {
        logger().warn("Failed to find `startState` for `{}`", fmt::streamed(entity_));
        return &added;
    }
    QvDependencyGraph* graph = dependencyGraph();
    // Either property may have been added while no graph existed and carry id 0, so both vertices
    // are confirmed before connecting.
    const bool bothInGraph =
        graph != nullptr && graph->has_vertex(added.nodeId) && graph->has_vertex(startState->nodeId);
    // The edge runs from the new property to "startState", the direction in which dirtiness has to
    // travel. A refused connection is logged and the property stays.
    if (bothInGraph && graph->connect(added.nodeId, startState->nodeId, 1) == kSuccess)
        logger().trace("Associated dynamic attribute `{}` -> `startState`", name);
    else
        logger().warn("Failed to associate dynamic attribute `{}` -> `startState`", name);
    return &added;
}

namespace Quorvel::Properties {

QvPropertyBlock* findBlock(QvEntity entity) {
    // The entity is checked first, so the registry is asked for a component only when the entity
    // is alive.
    return QvRegistry.valid(entity) ? QvRegistry.try_get<QvPropertyBlock>(entity) : nullptr;
}

QvProperty* findProperty(QvEntity entity, std::string_view name) {
    const QvPropertyBlock* block = findBlock(entity);
    return block != nullptr ? block->findProperty(name) : nullptr;
}

bool hasProperty(QvEntity entity, std::string_view name) {
    return findProperty(entity, name) != nullptr;
}

bool isAnimatable(QvEntity entity, std::string_view name) {
    const QvProperty* property = findProperty(entity, name);
    // The null test guards the flag test, so a missing block, a missing name and a cleared flag
    // all answer false.
    return property != nullptr && property->hasFlag(kPropertyAnimatable);
}

bool isPromoted(QvEntity entity, std::string_view name) {
    const QvProperty* property = findProperty(entity, name);
    return property != nullptr && property->hasFlag(kPropertyPromoted);
}

std::int16_t toEnum(QvEntity entity, std::string_view name, std::string_view field) {
    const QvProperty* property = findProperty(entity, name);
    if (property == nullptr) {
        _QvWarning() << "No property with name '" << name << "'\n";
        // A return of 0 is not proof of failure, because a label may itself stand for 0; only the
        // warnings tell the cases apart, and a property of another type gives none.
        return 0;
    }
    const auto* enumeration = cast<QvEnumProperty>(property);
    if (enumeration == nullptr)
        return 0;
    // The map's transparent hash and comparison let the view be searched directly, without
    // building a string.
    const auto value = enumeration->fieldValues.find(field);
    if (value != enumeration->fieldValues.end())
        return value->second;
    _QvWarning() << "No field with key '" << name << "." << field << "'\n";
    return 0;
}

} // namespace Quorvel::Properties
