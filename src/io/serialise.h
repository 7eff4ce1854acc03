// Start and stop of the scene writer.
#pragma once

namespace Quorvel::Serialise {

void init();
void destroy();

} // namespace Quorvel::Serialise
