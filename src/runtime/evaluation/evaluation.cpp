/*
 * Both entry points have empty bodies, so calling them changes no state.
 */
#include "runtime/evaluation/evaluation.h"

namespace Quorvel::Evaluation {

void init() {}
void destroy() {}

} // namespace Quorvel::Evaluation
