#include "ui/renderer2d.h"

#include "foundation/stand_ins.h"

#include <string_view>

namespace Quorvel::Renderer2D {

namespace {
constexpr std::string_view kPart = "2D layer";
} // namespace

QvStatus init(void*) {
    StandIns::reached(kPart, "Quorvel::Renderer2D::init");
    return kFailure;
}

QvStatus destroy() {
    return kSuccess;
}

QvStatus beginDrawable() {
    StandIns::reached(kPart, "Quorvel::Renderer2D::beginDrawable");
    return kFailure;
}

QvStatus renderFrame() {
    StandIns::reached(kPart, "Quorvel::Renderer2D::renderFrame");
    return kFailure;
}

QvStatus endDrawable() {
    return kSuccess;
}

} // namespace Quorvel::Renderer2D
