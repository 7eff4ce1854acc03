// The sample buffers' operations as the scene's frame operations call them, through the registration the
// composition root makes (QvSampleBufferAccess): one overload per buffer kind, behaving as the buffer's own member
// of that name. Without the registration each throws std::runtime_error saying so, rather than guessing at a
// buffer's contents. Main thread only.
#pragma once

#include "records/packed_buffer.h"

#include <cstdint>
#include <memory>

namespace Quorvel::Scene {

std::shared_ptr<const QvAnimationSample> sampleAt(const QvAnimationBufferComponent& buffer, std::uint64_t index);
std::shared_ptr<const QvSimulationSample> sampleAt(const QvSimulationBufferComponent& buffer, std::uint64_t index);
std::shared_ptr<const QvOutputSample> sampleAt(const QvOutputBufferComponent& buffer, std::uint64_t index);

void extendBuffer(QvSimulationBufferComponent& buffer, std::uint64_t count);
void extendBuffer(QvOutputBufferComponent& buffer, std::uint64_t count);
void touchBuffer(QvSimulationBufferComponent& buffer, std::uint64_t index);
void touchBuffer(QvOutputBufferComponent& buffer, std::uint64_t index);
std::uint64_t clampedIndex(const QvSimulationBufferComponent& buffer, std::uint64_t index);
std::uint64_t clampedIndex(const QvOutputBufferComponent& buffer, std::uint64_t index);

} // namespace Quorvel::Scene
