// The 2D layer's GUI fonts (the current font's name and pushing a font by name) and the conversion of logical pixel
// sizes into interface pixels by the interface scale.
//
// The fonts are a stand-in until the 2D layer loads them: no font is known, so there is no current font name and
// every push is refused. Main thread only.
#pragma once

#include <string>

namespace Quorvel::Util2D {

// Empty while no font is loaded.
std::string getFont();
// False for a name the font table does not hold.
bool pushFont(const std::string& name);

// The logical size times the interface scale (the current GUI context's global font scale); unscaled while no GUI
// context is current. The double form multiplies in double precision and narrows the product.
float px(int pixels);
float px(float pixels);
float px(double pixels);

} // namespace Quorvel::Util2D
