#include "ui/util2d.h"

#include "foundation/stand_ins.h"

namespace Quorvel::Util2D {

std::string getFont() {
    StandIns::reached("GUI fonts", "Quorvel::Util2D::getFont");
    return {};
}

bool pushFont(const std::string&) {
    StandIns::reached("GUI fonts", "Quorvel::Util2D::pushFont");
    return false;
}

} // namespace Quorvel::Util2D
