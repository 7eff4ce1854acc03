#include "ui/util2d.h"

namespace Quorvel::Util2D {

std::string getFont() {
    return {};
}

bool pushFont(const std::string&) {
    return false;
}

} // namespace Quorvel::Util2D
