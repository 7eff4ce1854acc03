// The 2D layer as the rest of the core sees it: its start and stop and its GUI frames.
//
// Stand-in until the 2D layer arrives: it has no GUI context, so it does not start and no GUI frame can be begun
// or rendered (kFailure); endDrawable is final and does nothing. Main thread only.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::Renderer2D {

QvStatus init(void* hostHandle);
QvStatus destroy();
// Starts a GUI frame; kFailure when no GUI context exists.
QvStatus beginDrawable();
// Ends, renders and presents the GUI frame.
QvStatus renderFrame();
// Does nothing; kSuccess.
QvStatus endDrawable();

} // namespace Quorvel::Renderer2D
