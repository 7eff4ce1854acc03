// QvBufferFn: a read view of one of a solver's three recorded buffers (animation, simulation, output), with the
// touch of that one buffer. It binds the buffer when made and owns nothing; bound() is false when the entity carries
// no buffer of that type, and then every read answers as for an empty buffer and touch fails. Main thread only.
#pragma once

#include "records/packed_buffer.h"

#include <quorvel/types.h>

#include <cstdint>

namespace Quorvel {

class QvBufferFn {
public:
    // kAnimation and kSimulation bind their buffers; every other type binds the output buffer.
    QvBufferFn(QvEntity entity, QvBufferType type);

    bool bound() const { return _buffer != nullptr; }
    bool isEmpty() const;
    std::uint64_t getSize() const;
    std::uint64_t getCurrentIndex() const;
    std::uint64_t getTouchIndex() const;
    // States outside the four known ones read as kInactive.
    QvSampleState getSampleState(std::uint64_t index) const;
    // Whether every frame up to the touch index has frame 0's state; true for an empty buffer.
    bool isContinuous() const;
    // Moves the buffer's indices to the index clamped to its last frame: going back marks the later frames
    // kInactive, going forward fills the skipped frames with the touched frame, kActive. The buffer never grows.
    QvStatus touch(std::uint64_t index);

private:
    QvEntity _entity;
    QvBufferType _type;
    QvBufferComponent* _buffer{nullptr};
};

} // namespace Quorvel
