#include "scene/properties/property_block.h"

#include "runtime/evaluation/evaluation.h"
#include "runtime/graph/dependency_graph.h"
#include "scene/components/base.h"
#include "scene/context.h"
#include "scene/logging.h"
#include "scene/names.h"
#include "scene/property_events.h"
#include "scene/registry/globals.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

using Quorvel::Math::Matrix4;
using Quorvel::Math::Rad;
using Quorvel::Math::Vector3;

spdlog::logger& logger() {
    return *Quorvel::Logging::get(QvLoggingName::kProperties);
}

std::string enumeratorOf(QvPropertyType type) {
    std::ostringstream text;
    text << type;
    return text.str();
}

[[noreturn]] void throwMissing(QvEntity owner, std::string_view name) {
    throw std::domain_error("Property '" + Quorvel::Scene::getName(owner) + "." + std::string(name) +
                            "' does not exist");
}

[[noreturn]] void throwWrongType(const QvProperty& property, QvPropertyType expected) {
    throw std::domain_error(property.name + " is of '" + enumeratorOf(property.getType()) +
                            "' type, it was expected to be '" + enumeratorOf(expected) + "'");
}

QvDependencyGraph* dependencyGraph() {
    return QvGlobals->ctx().find<QvDependencyGraph>();
}

// Scene::isDirty(entity, kAny) without its kind lookup, which every block's owner passes: archetype objects made it.
bool hasDirtyBits(QvEntity entity) {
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

// Runs before every getter without a fallback. Touches neither the block nor anything but the owner and the
// property, as evaluation may move the block.
void preRead(QvEntity owner, QvProperty* property) {
    const auto* context = QvGlobals->ctx().find<QvContext>();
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
    if (property != nullptr)
        Quorvel::Evaluation::evaluate(owner, property);
}

// Listeners may destroy entities and so move this block: nothing of it is read once the event is out.
void postWrite(QvEntity owner, const QvProperty& property, std::string_view name) {
    const QvNodeId node = property.nodeId;
    if (auto* events = QvGlobals->ctx().find<Quorvel::Ecs::Dispatcher>())
        events->trigger(QvPropertyChangedEvent{owner, std::string(name)});
    if (QvDependencyGraph* graph = dependencyGraph())
        graph->setDirty(node);
}

QvNodeId addNode(QvEntity owner, QvProperty& property) {
    QvDependencyGraph* graph = dependencyGraph();
    return graph != nullptr ? graph->addNode({owner, &property}) : 0;
}

} // namespace

QvPropertyBlock::QvPropertyBlock(QvPropertyBlock&& other) noexcept
    : mEntity(std::exchange(other.mEntity, QvNull)), mProperties(std::move(other.mProperties)),
      mIndex(std::move(other.mIndex)) {
    other.mProperties.clear();
    other.mIndex.clear();
}

QvPropertyBlock& QvPropertyBlock::operator=(QvPropertyBlock&& other) noexcept {
    if (this == &other)
        return *this;
    mIndex.clear();
    mProperties.clear();
    mEntity = std::exchange(other.mEntity, QvNull);
    mProperties = std::move(other.mProperties);
    mIndex = std::move(other.mIndex);
    other.mProperties.clear();
    other.mIndex.clear();
    return *this;
}

QvProperty* QvPropertyBlock::findProperty(std::string_view name) const {
    const auto found = mIndex.find(name);
    return found != mIndex.end() ? found->second : nullptr;
}

QvProperty& QvPropertyBlock::getProperty(std::string_view name, QvPropertyType type) const {
    QvProperty* property = findProperty(name);
    if (property == nullptr)
        throwMissing(mEntity, name);
    if (property->getType() != type)
        throwWrongType(*property, type);
    return *property;
}

QvPropertyType QvPropertyBlock::getType(std::string_view name) const {
    const QvProperty* property = findProperty(name);
    return property != nullptr ? property->getType() : QvPropertyType::kInvalid;
}

bool QvPropertyBlock::affects(std::string_view name, std::string_view affected) const {
    const QvProperty* property = findProperty(name);
    return property != nullptr && property->affects.contains(affected);
}

template <class P> P& QvPropertyBlock::typed(std::string_view name) const {
    return static_cast<P&>(getProperty(name, P::kType));
}

template <class P> P* QvPropertyBlock::read(std::string_view name, bool required) const {
    QvProperty* property = findProperty(name);
    if (property == nullptr && !required)
        return nullptr;
    const QvEntity owner = mEntity;
    preRead(owner, property);
    if (property == nullptr)
        throwMissing(owner, name);
    if (property->getType() != P::kType)
        throwWrongType(*property, P::kType);
    return static_cast<P*>(property);
}

template <class P, class V> void QvPropertyBlock::write(std::string_view name, V&& value) {
    P& property = typed<P>(name);
    property.setValue(std::forward<V>(value));
    postWrite(mEntity, property, name);
}

bool QvPropertyBlock::getBoolean(std::string_view name) const {
    return read<QvBooleanProperty>(name, true)->value;
}
bool QvPropertyBlock::getBoolean(std::string_view name, bool fallback) const {
    const auto* property = read<QvBooleanProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

std::int32_t QvPropertyBlock::getInteger(std::string_view name) const {
    return read<QvIntegerProperty>(name, true)->value;
}
std::int32_t QvPropertyBlock::getInteger(std::string_view name, std::int32_t fallback) const {
    const auto* property = read<QvIntegerProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

double QvPropertyBlock::getScalar(std::string_view name) const {
    return read<QvScalarProperty>(name, true)->value;
}
double QvPropertyBlock::getScalar(std::string_view name, double fallback) const {
    const auto* property = read<QvScalarProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

Vector3<double> QvPropertyBlock::getScalar3(std::string_view name) const {
    return read<QvScalar3Property>(name, true)->value;
}
Vector3<double> QvPropertyBlock::getScalar3(std::string_view name, Vector3<double> fallback) const {
    const auto* property = read<QvScalar3Property>(name, false);
    return property != nullptr ? property->value : fallback;
}

std::int16_t QvPropertyBlock::getEnum(std::string_view name) const {
    return read<QvEnumProperty>(name, true)->value;
}
std::int16_t QvPropertyBlock::getEnum(std::string_view name, std::int16_t fallback) const {
    const auto* property = read<QvEnumProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

namespace {
const std::string& fieldNameOf(const QvEnumProperty& property) {
    const auto field = property.fieldNames.find(property.value);
    if (field == property.fieldNames.end())
        throw std::out_of_range("Value " + std::to_string(property.value) + " of '" + property.name +
                                "' has no field name");
    return field->second;
}
} // namespace

const std::string& QvPropertyBlock::getField(std::string_view name) const {
    return fieldNameOf(*read<QvEnumProperty>(name, true));
}
std::string QvPropertyBlock::getField(std::string_view name, std::string fallback) const {
    const auto* property = read<QvEnumProperty>(name, false);
    return property != nullptr ? fieldNameOf(*property) : fallback;
}

QvColor QvPropertyBlock::getColor(std::string_view name) const {
    return read<QvColorProperty>(name, true)->value;
}
QvColor QvPropertyBlock::getColor(std::string_view name, QvColor fallback) const {
    const auto* property = read<QvColorProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

std::string QvPropertyBlock::getString(std::string_view name) const {
    return read<QvStringProperty>(name, true)->value;
}
std::string QvPropertyBlock::getString(std::string_view name, std::string fallback) const {
    const auto* property = read<QvStringProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

double QvPropertyBlock::getLinear(std::string_view name) const {
    return read<QvLinearProperty>(name, true)->value;
}
double QvPropertyBlock::getLinear(std::string_view name, double fallback) const {
    const auto* property = read<QvLinearProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

Vector3<double> QvPropertyBlock::getLinear3(std::string_view name) const {
    return read<QvLinear3Property>(name, true)->value;
}
Vector3<double> QvPropertyBlock::getLinear3(std::string_view name, Vector3<double> fallback) const {
    const auto* property = read<QvLinear3Property>(name, false);
    return property != nullptr ? property->value : fallback;
}

Rad<double> QvPropertyBlock::getAngular(std::string_view name) const {
    return Rad<double>{read<QvAngularProperty>(name, true)->value};
}
Rad<double> QvPropertyBlock::getAngular(std::string_view name, Rad<double> fallback) const {
    const auto* property = read<QvAngularProperty>(name, false);
    return property != nullptr ? Rad<double>{property->value} : fallback;
}

QvEulerRotation QvPropertyBlock::getAngular3(std::string_view name) const {
    return read<QvAngular3Property>(name, true)->value;
}
QvEulerRotation QvPropertyBlock::getAngular3(std::string_view name, QvEulerRotation fallback) const {
    const auto* property = read<QvAngular3Property>(name, false);
    return property != nullptr ? property->value : fallback;
}

const Matrix4<double>& QvPropertyBlock::getMatrix(std::string_view name) const {
    return read<QvMatrix4Property>(name, true)->value;
}
Matrix4<double> QvPropertyBlock::getMatrix(std::string_view name, const Matrix4<double>& fallback) const {
    const auto* property = read<QvMatrix4Property>(name, false);
    return property != nullptr ? property->value : fallback;
}

const QvMesh& QvPropertyBlock::getMesh(std::string_view name) const {
    return read<QvMeshProperty>(name, true)->value;
}
QvMesh QvPropertyBlock::getMesh(std::string_view name, const QvMesh& fallback) const {
    const auto* property = read<QvMeshProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

double QvPropertyBlock::getTime(std::string_view name) const {
    return read<QvTimeProperty>(name, true)->value;
}
double QvPropertyBlock::getTime(std::string_view name, double fallback) const {
    const auto* property = read<QvTimeProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

QvEntity QvPropertyBlock::getEntity(std::string_view name) const {
    return read<QvEntityProperty>(name, true)->value;
}
QvEntity QvPropertyBlock::getEntity(std::string_view name, QvEntity fallback) const {
    const auto* property = read<QvEntityProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

void* QvPropertyBlock::getReference(std::string_view name) const {
    return read<QvReferenceProperty>(name, true)->value;
}
void* QvPropertyBlock::getReference(std::string_view name, void* fallback) const {
    const auto* property = read<QvReferenceProperty>(name, false);
    return property != nullptr ? property->value : fallback;
}

void QvPropertyBlock::setBoolean(std::string_view name, bool value) {
    write<QvBooleanProperty>(name, value);
}
void QvPropertyBlock::setInteger(std::string_view name, std::int32_t value) {
    write<QvIntegerProperty>(name, value);
}
void QvPropertyBlock::setScalar(std::string_view name, double value) {
    write<QvScalarProperty>(name, value);
}
void QvPropertyBlock::setScalar3(std::string_view name, const Vector3<double>& value) {
    write<QvScalar3Property>(name, value);
}
void QvPropertyBlock::setEnum(std::string_view name, std::int16_t value) {
    write<QvEnumProperty>(name, value);
}
void QvPropertyBlock::setField(std::string_view name, const std::string& field) {
    auto& property = typed<QvEnumProperty>(name);
    const auto value = property.fieldValues.find(field);
    if (value == property.fieldValues.end())
        throw std::out_of_range("No field '" + field + "' in '" + property.name + "'");
    property.setValue(value->second);
    postWrite(mEntity, property, name);
}
void QvPropertyBlock::setColor(std::string_view name, QvColor value) {
    write<QvColorProperty>(name, value);
}
void QvPropertyBlock::setString(std::string_view name, std::string value) {
    write<QvStringProperty>(name, std::move(value));
}
void QvPropertyBlock::setLinear(std::string_view name, double value) {
    write<QvLinearProperty>(name, value);
}
void QvPropertyBlock::setLinear3(std::string_view name, const Vector3<double>& value) {
    write<QvLinear3Property>(name, value);
}
void QvPropertyBlock::setAngular(std::string_view name, Rad<double> value) {
    write<QvAngularProperty>(name, value);
}
void QvPropertyBlock::setAngular3(std::string_view name, const QvEulerRotation& value) {
    write<QvAngular3Property>(name, value);
}
void QvPropertyBlock::setMatrix(std::string_view name, const Matrix4<double>& value) {
    write<QvMatrix4Property>(name, value);
}
void QvPropertyBlock::setMesh(std::string_view name, const QvMesh& value) {
    write<QvMeshProperty>(name, value);
}
void QvPropertyBlock::setTime(std::string_view name, double value) {
    write<QvTimeProperty>(name, value);
}
void QvPropertyBlock::setEntity(std::string_view name, QvEntity value) {
    write<QvEntityProperty>(name, value);
}
void QvPropertyBlock::setReference(std::string_view name, void* value) {
    write<QvReferenceProperty>(name, value);
}

QvProperty& QvPropertyBlock::insert(std::unique_ptr<QvProperty> property) {
    QvProperty& added = *property;
    mIndex.emplace(added.name, &added);
    mProperties.push_back(std::move(property));
    return added;
}

void QvPropertyBlock::refuseHeldStaticName(const std::string& name) const {
    if (mIndex.contains(name))
        throw std::runtime_error("Static property already exists");
}

QvNodeId QvPropertyBlock::adoptStatic(std::unique_ptr<QvProperty> property) {
    QvProperty& added = insert(std::move(property));
    added.nodeId = addNode(mEntity, added);
    return added.nodeId;
}

QvProperty* QvPropertyBlock::addProperty(const std::string& name, QvPropertyType type) {
    if (mIndex.contains(name))
        throw std::runtime_error("Dynamic property already exists");
    std::unique_ptr<QvProperty> created = Quorvel::Properties::make(name, type);
    if (created == nullptr)
        throw std::runtime_error("Unsupported type");
    logger().trace("Added dynamic property '{}' ({})", name, fmt::streamed(type));
    created->flags |= kPropertyDynamic;
    created->entity = mEntity;
    QvProperty& added = insert(std::move(created));
    added.nodeId = addNode(mEntity, added);

    const QvProperty* startState = findProperty("startState");
    if (startState == nullptr) {
        logger().warn("Failed to find `startState` for `{}`", fmt::streamed(mEntity));
        return &added;
    }
    QvDependencyGraph* graph = dependencyGraph();
    const bool bothInGraph =
        graph != nullptr && graph->has_vertex(added.nodeId) && graph->has_vertex(startState->nodeId);
    if (bothInGraph && graph->connect(added.nodeId, startState->nodeId, 1) == kSuccess)
        logger().trace("Associated dynamic attribute `{}` -> `startState`", name);
    else
        logger().warn("Failed to associate dynamic attribute `{}` -> `startState`", name);
    return &added;
}

namespace Quorvel::Properties {

QvPropertyBlock* findBlock(QvEntity entity) {
    return QvRegistry.valid(entity) ? QvRegistry.try_get<QvPropertyBlock>(entity) : nullptr;
}

namespace {
const QvProperty* findIn(QvEntity entity, std::string_view name) {
    const QvPropertyBlock* block = findBlock(entity);
    return block != nullptr ? block->findProperty(name) : nullptr;
}
} // namespace

bool hasProperty(QvEntity entity, std::string_view name) {
    return findIn(entity, name) != nullptr;
}

bool isAnimatable(QvEntity entity, std::string_view name) {
    const QvProperty* property = findIn(entity, name);
    return property != nullptr && property->hasFlag(kPropertyAnimatable);
}

bool isPromoted(QvEntity entity, std::string_view name) {
    const QvProperty* property = findIn(entity, name);
    return property != nullptr && property->hasFlag(kPropertyPromoted);
}

std::int16_t toEnum(QvEntity entity, std::string_view name, std::string_view field) {
    const QvProperty* property = findIn(entity, name);
    if (property == nullptr) {
        _QvWarning() << "No property with name '" << name << "'\n";
        return 0;
    }
    const auto* enumeration = cast<QvEnumProperty>(property);
    if (enumeration == nullptr)
        return 0;
    const auto value = enumeration->fieldValues.find(field);
    if (value != enumeration->fieldValues.end())
        return value->second;
    _QvWarning() << "No field with key '" << name << "." << field << "'\n";
    return 0;
}

} // namespace Quorvel::Properties
