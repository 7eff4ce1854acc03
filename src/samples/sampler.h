// Reads and writes of the sample buffers at the level of whole samples and single records, built on the buffers' own
// operations and on packing:
// - table lookups that never fail: a missing entity gives the default record of the table's type;
// - the sample at a fractional position between two frames, with the world matrices interpolated;
// - writes that keep structural sharing: insert packs a new sample against the frame before it, modify repacks one
//   frame after the caller changed a copy, hint gives the payload a frame's sample is to be packed against;
// - touch, which moves a buffer's indices and keeps the frame states consistent with the move.
// Nothing here keeps state or reports an error; exceptions from packing or a caller's function pass through, and
// modify then leaves the buffer as it was. Writers run on the evaluating thread.
#pragma once

#include "records/packed_buffer.h"
#include "samples/packing.h"

#include "foundation/math/interpolate.h"

#include <quorvel/types.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Quorvel::Sampler {

// A copy of the entity's record, or the default record of the table's type.
template <class Record> Record at(const QvSampleTable<Record>& table, QvEntity entity) {
    const auto found = table.find(entity);
    return found != table.end() ? found->second : Record{};
}

// The sample at position index - 1 + fraction: fraction 0 is frame index - 1, fraction 1 frame index, and in
// between the later frame with each matrix it shares with the earlier one interpolated (transforms by entity,
// cluster pieces by position). Index 0 gives frame 0 and an index at or past the end the last frame, for any
// fraction; a fraction that is not a number counts as 1. Always a fresh copy.
template <class Buffer> typename Buffer::SampleType at(const Buffer& buffer, std::uint64_t index, double fraction) {
    using Sample = typename Buffer::SampleType;
    if (index == 0 || index >= buffer.size())
        return *buffer.at(index);
    if (std::isnan(fraction) || fraction == 1.0)
        return *buffer.at(index);
    if (fraction == 0.0)
        return *buffer.at(index - 1);
    const typename Buffer::SampleRef previous = buffer.at(index - 1);
    Sample result = *buffer.at(index);
    for (auto& [entity, record] : result.transforms) {
        const auto found = previous->transforms.find(entity);
        if (found != previous->transforms.end())
            record.matrix = Math::interpolateMatrix(found->second.matrix, record.matrix, fraction);
    }
    for (auto& [cluster, pieces] : result.clusterTransforms) {
        const auto found = previous->clusterTransforms.find(cluster);
        if (found == previous->clusterTransforms.end())
            continue;
        const auto& before = found->second.pieceTransforms;
        const std::size_t shared = std::min(before.size(), pieces.pieceTransforms.size());
        for (std::size_t k = 0; k < shared; ++k)
            pieces.pieceTransforms[k].matrix =
                Math::interpolateMatrix(before[k].matrix, pieces.pieceTransforms[k].matrix, fraction);
    }
    return result;
}

// The payload of frame index - 1, against which a sample for frame index is packed; null without such a frame.
template <class Buffer> typename Buffer::PayloadRef hint(const Buffer& buffer, std::uint64_t index) {
    if (index == 0 || index - 1 >= buffer.size())
        return nullptr;
    return buffer.payload(index - 1);
}

// Stores the sample at the index in state kActive, packed against the frame before it; an index past the end grows
// the buffer, the frames in between holding the new payload in state kCopied. The indices stay where they are.
template <class Buffer> void insert(Buffer& buffer, const typename Buffer::SampleType& sample, std::uint64_t index) {
    buffer.assign(index, Packing::pack(sample, hint(buffer, index)), QvSampleState::kActive);
}

// insert, the sample settled against the payload stored (see Packing::packSettled).
template <class Buffer> void insertSettled(Buffer& buffer, typename Buffer::SampleType& sample, std::uint64_t index) {
    buffer.assign(index, Packing::packSettled(sample, hint(buffer, index)), QvSampleState::kActive);
}

// Hands the caller a copy of the frame at the index (clamped to the last frame) and stores the changed copy there,
// repacked, in the frame's own state. Nothing on an empty buffer; later frames keep their payloads.
template <class Buffer, class Function> void modify(Buffer& buffer, std::uint64_t index, Function&& function) {
    if (buffer.empty())
        return;
    index = buffer.clamped(index);
    typename Buffer::SampleType sample = *buffer.at(index);
    std::forward<Function>(function)(sample);
    const QvSampleState state = buffer.state(index);
    buffer.assign(index, Packing::pack(sample, hint(buffer, index)), state);
}

// kIgnored on an empty buffer, which keeps its indices.
template <class Buffer> QvStatus touch(Buffer& buffer, std::uint64_t index) {
    if (buffer.empty())
        return kIgnored;
    buffer.touch(index);
    return kSuccess;
}

} // namespace Quorvel::Sampler
