// The render driver's entry points that the frame step and shut-down call.
#pragma once

namespace Quorvel::Renderer5D {

// Publishes the deferred work of the previous frame; called first by the frame step.
void flushDeferred();
void destroy();

} // namespace Quorvel::Renderer5D
