// The events the graphs send once per frame step from pollEvents, through the registry's dispatcher. Listeners
// tell the two graphs apart by calling type() on the graph in the record.
#pragma once

#include "foundation/graph/graph_types.h"

class QvDirectedGraph;

// The graph's nodes or edges changed since the last poll.
struct QvTopologyChangedEvent {
    QvDirectedGraph* graph{nullptr};
};

// The node was named by setDirty (or its source was removed) since the last poll; nodes dirtied only by
// propagation are not reported.
struct QvDirtyEvent {
    QvNodeId id{0};
    QvDirectedGraph* graph{nullptr};
};

// The node was enabled or disabled; queued, and delivered by the first graph that polls.
struct QvRemovedUnremovedEvent {
    QvNodeId id{0};
};
