// Start and stop of pull evaluation along the dependency graph.
#pragma once

namespace Quorvel::Evaluation {

void init();
void destroy();

} // namespace Quorvel::Evaluation
