// The sample buffers' operations that the scene's frame operations need, for the composition root to register as
// the context's QvSampleBufferAccess at start-up.
#pragma once

#include "records/sample_buffer_access_records.h"

namespace Quorvel::Samples {

QvSampleBufferAccess bufferAccess();

} // namespace Quorvel::Samples
