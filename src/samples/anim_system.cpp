#include "samples/anim_system.h"

#include "foundation/stand_ins.h"

namespace Quorvel::AnimSystem {

QvStatus evaluate(QvEntity, int, std::unordered_map<QvEntity, Math::Matrix4<double>>&) {
    StandIns::reached("animation tracks", "Quorvel::AnimSystem::evaluate");
    return kSuccess;
}

} // namespace Quorvel::AnimSystem
