#include "ui/renderer2d.h"

namespace Quorvel::Renderer2D {

QvStatus init(void*) {
    return kFailure;
}

QvStatus destroy() {
    return kSuccess;
}

QvStatus beginDrawable() {
    return kFailure;
}

QvStatus renderFrame() {
    return kFailure;
}

QvStatus endDrawable() {
    return kSuccess;
}

} // namespace Quorvel::Renderer2D
