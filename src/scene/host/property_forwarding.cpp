// The default property operations: each goes straight to the entity's property block, so reads pull evaluation
// and writes notify and dirty exactly as any other property access. The block's own errors pass on unchanged.
#include "foundation/registry/globals.h"
#include "scene/host/host.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"

#include <stdexcept>

namespace Quorvel::Host {

namespace {

// The cold and noinline attributes keep the string building and the throw out of blockOf, whose
// usual path is then just a null test. blockOf has already checked the entity before its name is
// read here, giving a text such as Property 'ball.mass' does not exist.
[[noreturn, gnu::cold, gnu::noinline]] void throwWithoutBlock(QvEntity entity, const std::string& name) {
    throw std::domain_error("Property '" + Scene::getName(entity) + "." + name + "' does not exist");
}

// Every entity an archetype object makes carries a block; a live entity without one has no such property, and is
// reported with the block's own missing-property error. Every property access of a host pays this, so the entity,
// known live once checked, is not looked at a second time by findBlock, and the error is built out of line.
QvPropertyBlock& blockOf(QvEntity entity, const std::string& name) {
    // The null test below is meant for live entities, so the handle is checked first; in the other
    // order a dead one could be reported as a missing property.
    checkValidity(entity);
    QvPropertyBlock* block = QvRegistry.try_get<QvPropertyBlock>(entity);
    if (block == nullptr)
        throwWithoutBlock(entity, name);
    // The reference is to the block held by the registry, not to a copy, so a write through it
    // changes the entity. Do not keep it across calls that may add or remove blocks.
    return *block;
}

} // namespace

// A missing block is answered with kFailure here, not with the exception that blockOf raises for
// the value accessors. Whatever the block's addProperty throws still reaches the caller.
QvStatus Interface::addProperty(QvEntity entity, const std::string& name, QvPropertyType type) {
    QvPropertyBlock* block = Properties::findBlock(entity);
    if (block == nullptr)
        return kFailure;
    block->addProperty(name, type);
    return kSuccess;
}

// Skips blockOf and its missing-property throw, since this is a question and not an access; the
// answer for an entity without a block is left to Properties::hasProperty.
bool Interface::hasProperty(QvEntity entity, const std::string& name) {
    return Properties::hasProperty(entity, name);
}

// Two kinds of absence are kept apart: the handle goes through checkValidity, while a live entity
// without a block yields kInvalid instead of the throw that the value getters give.
QvPropertyType Interface::getType(QvEntity entity, const std::string& name) const {
    checkValidity(entity);
    const QvPropertyBlock* block = Properties::findBlock(entity);
    return block != nullptr ? block->getType(name) : QvPropertyType::kInvalid;
}

// The value getters share this pattern: blockOf checks the entity and throws std::domain_error
// when it has no block, then the block's typed getter reads by name. No fallback value exists at
// this level, so false does not stand for a missing block.
bool Interface::getBoolean(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getBoolean(name);
}

int Interface::getInteger(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getInteger(name);
}

// This is the number behind a label, in the same 16-bit width that setEnum takes and that setField
// finds in fieldValues.
std::int16_t Interface::getEnum(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getEnum(name);
}

QvColor Interface::getColor(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getColor(name);
}

// Returned by value, so the caller's matrix stays as it was read when the property changes later;
// a new call is needed to see the change.
Math::Matrix4<double> Interface::getMatrix(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getMatrix(name);
}

QvMesh Interface::getMesh(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getMesh(name);
}

double Interface::getScalar(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getScalar(name);
}

Math::Vector3<double> Interface::getScalar3(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getScalar3(name);
}

double Interface::getLinear(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getLinear(name);
}

Math::Vector3<double> Interface::getLinear3(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getLinear3(name);
}

QvEulerRotation Interface::getAngular3(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getAngular3(name);
}

// The unit travels in the return type: Math::Rad marks the number as radians, whereas getScalar
// and getLinear hand back bare doubles.
Math::Rad<double> Interface::getAngular(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getAngular(name);
}

std::string Interface::getString(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getString(name);
}

double Interface::getTime(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getTime(name);
}

QvEntity Interface::getEntity(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getEntity(name);
}

// The setters share this pattern: the unnamed last flag is not used, so true and false give the
// same write. Failure leaves as an exception from blockOf or the block, and so kSuccess is the one
// status returned; callers must be ready for the exception too.
QvStatus Interface::setBoolean(QvEntity entity, const std::string& name, bool value, bool) {
    blockOf(entity, name).setBoolean(name, value);
    return kSuccess;
}

QvStatus Interface::setMatrix(QvEntity entity, const std::string& name, const Math::Matrix4<double>& value, bool) {
    blockOf(entity, name).setMatrix(name, value);
    return kSuccess;
}

QvStatus Interface::setMesh(QvEntity entity, const std::string& name, const QvMesh& value, bool) {
    blockOf(entity, name).setMesh(name, value);
    return kSuccess;
}

// Playback depends on this one: setAbsoluteFrame calls it to write currentIndex on the current
// scene, so an exception raised here also leaves setAbsoluteFrame.
QvStatus Interface::setInteger(QvEntity entity, const std::string& name, int value, bool) {
    blockOf(entity, name).setInteger(name, value);
    return kSuccess;
}

// The number is passed on without a search in fieldValues at this level; setField does that search
// for labels and then ends here.
QvStatus Interface::setEnum(QvEntity entity, const std::string& name, std::int16_t value, bool) {
    blockOf(entity, name).setEnum(name, value);
    return kSuccess;
}

QvStatus Interface::setColor(QvEntity entity, const std::string& name, const QvColor& value, bool) {
    blockOf(entity, name).setColor(name, value);
    return kSuccess;
}

QvStatus Interface::setScalar(QvEntity entity, const std::string& name, double value, bool) {
    blockOf(entity, name).setScalar(name, value);
    return kSuccess;
}

QvStatus Interface::setScalar3(QvEntity entity, const std::string& name, const Math::Vector3<double>& value, bool) {
    blockOf(entity, name).setScalar3(name, value);
    return kSuccess;
}

QvStatus Interface::setLinear(QvEntity entity, const std::string& name, double value, bool) {
    blockOf(entity, name).setLinear(name, value);
    return kSuccess;
}

QvStatus Interface::setLinear3(QvEntity entity, const std::string& name, const Math::Vector3<double>& value, bool) {
    blockOf(entity, name).setLinear3(name, value);
    return kSuccess;
}

QvStatus Interface::setAngular(QvEntity entity, const std::string& name, Math::Rad<double> value, bool) {
    blockOf(entity, name).setAngular(name, value);
    return kSuccess;
}

QvStatus Interface::setAngular3(QvEntity entity, const std::string& name, const QvEulerRotation& value, bool) {
    blockOf(entity, name).setAngular3(name, value);
    return kSuccess;
}

QvStatus Interface::setString(QvEntity entity, const std::string& name, const std::string& value, bool) {
    blockOf(entity, name).setString(name, value);
    return kSuccess;
}

// setAbsoluteFrame does not come through here for currentTime: it writes to the time entity's
// block directly, because it tolerates a missing block where blockOf would throw.
QvStatus Interface::setTime(QvEntity entity, const std::string& name, double value, bool) {
    blockOf(entity, name).setTime(name, value);
    return kSuccess;
}

QvStatus Interface::setEntity(QvEntity entity, const std::string& name, QvEntity value, bool) {
    blockOf(entity, name).setEntity(name, value);
    return kSuccess;
}

// A field name the property does not have is refused, keeping the stored value: writing 0 for a mistyped label
// would silently destroy the user's choice.
QvStatus Interface::setField(QvEntity entity, const std::string& name, const std::string& field, bool undoable) {
    QvPropertyBlock& block = blockOf(entity, name);
    const auto* property = Properties::cast<QvEnumProperty>(&block.getProperty(name, QvPropertyType::kEnum));
    if (property == nullptr)
        return kFailure;
    // With fieldValues holding Off as 0 and On as 3, the field On goes on to setEnum with 3, while
    // Onn ends in the refusal below.
    const auto found = property->fieldValues.find(field);
    if (found == property->fieldValues.end()) {
        // The result is dropped, as the refusal is already decided; the call matters only for what
        // toEnum itself does with the unknown label.
        Properties::toEnum(entity, name, field);
        return kFailure;
    }
    // Writing through setEnum keeps a single path for enum writes and hands the undoable flag on
    // to it.
    return setEnum(entity, name, found->second, undoable);
}

std::string Interface::getField(QvEntity entity, const std::string& name) const {
    return blockOf(entity, name).getField(name);
}

} // namespace Quorvel::Host
