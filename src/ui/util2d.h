// The 2D layer's GUI fonts: the current font's name and pushing a font by name.
//
// Stand-in until the 2D layer loads its fonts: no font is known, so there is no current font name and every push
// is refused. Main thread only.
#pragma once

#include <string>

namespace Quorvel::Util2D {

// Empty while no font is loaded.
std::string getFont();
// False for a name the font table does not hold.
bool pushFont(const std::string& name);

} // namespace Quorvel::Util2D
