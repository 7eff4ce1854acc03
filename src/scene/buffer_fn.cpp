/*
 * Binds one of an entity's three recorded buffers and answers reads about its frames, with one
 * edit that moves its indices. The constructor picks the buffer once, and the methods share that
 * pointer, which stays null for an invalid entity. The index and size reads test the pointer
 * themselves, while isContinuous and touch go through isEmpty, so the code after it may use the
 * pointer freely.
 */
#include "scene/buffer_fn.h"

#include "foundation/registry/globals.h"

#include <algorithm>

namespace Quorvel {

namespace {

QvSampleState known(QvSampleState state) {
    switch (state) {
    case QvSampleState::kInitialised:
    case QvSampleState::kActive:
    case QvSampleState::kCopied:
        return state;
    default:
        return QvSampleState::kInactive;
    }
}

} // namespace

QvBufferFn::QvBufferFn(QvEntity entity, QvBufferType type) : _entity(entity), _type(type) {
    if (!QvRegistry.valid(entity))
        return;
    switch (type) {
    case QvBufferType::kAnimation:
        _buffer = QvRegistry.try_get<QvAnimationBufferComponent>(entity);
        break;
    case QvBufferType::kSimulation:
        _buffer = QvRegistry.try_get<QvSimulationBufferComponent>(entity);
        break;
    default:
        _buffer = QvRegistry.try_get<QvOutputBufferComponent>(entity);
        break;
    }
}

bool QvBufferFn::isEmpty() const {
    return _buffer == nullptr || _buffer->empty();
}

std::uint64_t QvBufferFn::getSize() const {
    return _buffer == nullptr ? 0 : _buffer->size();
}

std::uint64_t QvBufferFn::getCurrentIndex() const {
    return _buffer == nullptr ? 0 : _buffer->currentIndex;
}

std::uint64_t QvBufferFn::getTouchIndex() const {
    return _buffer == nullptr ? 0 : _buffer->touchIndex;
}

QvSampleState QvBufferFn::getSampleState(std::uint64_t index) const {
    return _buffer == nullptr ? QvSampleState::kInitialised : known(_buffer->state(index));
}

bool QvBufferFn::isContinuous() const {
    if (isEmpty())
        return true;
    const QvSampleState first = getSampleState(0);
    for (std::uint64_t i = 1; i <= _buffer->touchIndex; ++i)
        if (getSampleState(i) != first)
            return false;
    return true;
}

QvStatus QvBufferFn::touch(std::uint64_t index) {
    if (isEmpty())
        return kFailure;
    const std::uint64_t count = _buffer->size();
    // The isEmpty test has to come first: with a size of 0, count - 1 would wrap round to a huge
    // index.
    const std::uint64_t t = std::min(index, count - 1);
    const std::uint64_t c = _buffer->touchIndex;
    if (t < c) {
        for (std::uint64_t i = count - 1; i > t; --i)
            _buffer->setState(i, QvSampleState::kInactive);
    } else if (t > c + 1) {
        // With c at 3 and t at 7, frames 4, 5 and 6 become copies of frame 3. Frame 7 itself is
        // left for its writer, and a step to c + 1 skips nothing.
        for (std::uint64_t i = c + 1; i < t; ++i)
            _buffer->copy(c, i, QvSampleState::kActive);
    }
    _buffer->currentIndex = t;
    _buffer->touchIndex = t;
    return kSuccess;
}

} // namespace Quorvel
