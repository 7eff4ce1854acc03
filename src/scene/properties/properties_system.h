// Start and stop of the property system.
#pragma once

namespace Quorvel::Properties {

void init();
void destroy();

} // namespace Quorvel::Properties
