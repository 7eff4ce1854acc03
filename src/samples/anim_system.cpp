#include "samples/anim_system.h"

namespace Quorvel::AnimSystem {

QvStatus evaluate(QvEntity, int, std::unordered_map<QvEntity, Math::Matrix4<double>>&) {
    return kSuccess;
}

} // namespace Quorvel::AnimSystem
