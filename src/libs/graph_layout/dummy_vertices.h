// Splits every edge that spans more than one layer into a chain with one dummy vertex per layer crossed, so that
// afterwards every edge of the component joins two adjacent layers. Dummies stand at the right end of their layers.
#pragma once

#include "libs/graph_layout/layout_stages.h"

namespace GraphLayout::detail {

// The long edges in the order found (vertices in order, then their successors); parallel edges give one each.
std::vector<long_edge> add_dummy_nodes(hierarchy& h);

} // namespace GraphLayout::detail
