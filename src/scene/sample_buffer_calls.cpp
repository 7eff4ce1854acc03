/*
 * Forwards each buffer operation to a function pointer in the QvSampleBufferAccess record of the
 * registry context. The overloads go through registered(), which takes a pointer to the wanted
 * member, fetches the record and returns the stored function for an immediate call. Nothing is
 * cached here, so a registration made or changed later takes effect on the next call.
 */
#include "scene/sample_buffer_calls.h"

#include "foundation/registry/globals.h"
#include "records/sample_buffer_access_records.h"

#include <stdexcept>

namespace Quorvel::Scene {

namespace {

// Operation is deduced from the member pointer, so one template serves every signature. A record
// that lacks just the requested entry throws like an absent record, before a null pointer could be
// called; its other entries stay usable.
template <class Operation> Operation registered(Operation QvSampleBufferAccess::*operation) {
    const auto* access = QvGlobals->ctx().find<QvSampleBufferAccess>();
    if (access == nullptr || access->*operation == nullptr)
        throw std::runtime_error("the core has registered no sample buffer access");
    return access->*operation;
}

} // namespace

std::shared_ptr<const QvAnimationSample> sampleAt(const QvAnimationBufferComponent& buffer, std::uint64_t index) {
    return registered(&QvSampleBufferAccess::animationAt)(buffer, index);
}

std::shared_ptr<const QvSimulationSample> sampleAt(const QvSimulationBufferComponent& buffer, std::uint64_t index) {
    return registered(&QvSampleBufferAccess::simulationAt)(buffer, index);
}

std::shared_ptr<const QvOutputSample> sampleAt(const QvOutputBufferComponent& buffer, std::uint64_t index) {
    return registered(&QvSampleBufferAccess::outputAt)(buffer, index);
}

void extendBuffer(QvSimulationBufferComponent& buffer, std::uint64_t count) {
    registered (&QvSampleBufferAccess::simulationExtend)(buffer, count);
}

void extendBuffer(QvOutputBufferComponent& buffer, std::uint64_t count) {
    registered (&QvSampleBufferAccess::outputExtend)(buffer, count);
}

void touchBuffer(QvSimulationBufferComponent& buffer, std::uint64_t index) {
    registered (&QvSampleBufferAccess::simulationTouch)(buffer, index);
}

void touchBuffer(QvOutputBufferComponent& buffer, std::uint64_t index) {
    registered (&QvSampleBufferAccess::outputTouch)(buffer, index);
}

std::uint64_t clampedIndex(const QvSimulationBufferComponent& buffer, std::uint64_t index) {
    return registered(&QvSampleBufferAccess::simulationClamped)(buffer, index);
}

std::uint64_t clampedIndex(const QvOutputBufferComponent& buffer, std::uint64_t index) {
    return registered(&QvSampleBufferAccess::outputClamped)(buffer, index);
}

} // namespace Quorvel::Scene
