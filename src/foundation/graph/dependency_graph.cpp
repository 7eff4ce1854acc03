/*
 * Renders the graph as Graphviz DOT text in memory, passing over the vertices, then the per-entity
 * clusters, then the sorted edges, and hands the finished text to the file writer, whose status is
 * the result.
 */
#include "foundation/graph/dependency_graph.h"

#include "foundation/graph/dot_output.h"
#include "foundation/stopwatch.h"

#include <fmt/format.h>

#include <map>

QvStatus QvDependencyGraph::toDot(const std::filesystem::path& path) const {
    const Quorvel::Stopwatch stopwatch;
    // The list behind this is memoised until the next change of shape, so asking again for each
    // edge of one source costs a lookup.
    const auto hasValidInput = [this](QvNodeId id) { return !validIncoming(id).empty(); };

    fmt::memory_buffer text;
    const auto out = std::back_inserter(text);
    fmt::format_to(out, "# Quorvel Core {}\n", hooks().version);
    fmt::format_to(out, "# {} vertices\n", vertex_count());
    fmt::format_to(out, "# {} edges\n", edge_count());
    fmt::format_to(out, "digraph G {{\n");
    fmt::format_to(out, "\tnode[style=\"filled\", fillcolor=white];\n");

    // Ordered by entity handle; each entity's nodes in the order they were made, which is the order its
    // properties were added.
    std::map<QvEntity, std::vector<QvNodeId>> clusters;
    for (const auto& [id, payload] : get_vertices()) {
        if (!isEntityAlive(payload.entity))
            continue;
        // Comes before the input check, so a living entity whose nodes all lack a valid input
        // still gets a subgraph, with no members.
        std::vector<QvNodeId>& members = clusters[payload.entity];
        if (!hasValidInput(id))
            continue;
        members.push_back(id);
        fmt::format_to(out, "\t{} [label=\"{}\"];\n", id, Quorvel::GraphDot::escaped(propertyName(payload.property)));
    }
    for (const auto& [entity, members] : clusters) {
        const std::string name = Quorvel::GraphDot::escaped(entityName(entity));
        // Graphviz boxes a subgraph when its name starts with "cluster".
        fmt::format_to(out, "\tsubgraph \"cluster_{0}\" {{\n\t\tlabel = \"{0}\";\n", name);
        fmt::format_to(out, "\t\tstyle=\"filled, rounded\";\n");
        for (const QvNodeId id : members)
            fmt::format_to(out, "\t\t{};\n", id);
        fmt::format_to(out, "\t}}\n");
    }
    for (const auto& [source, target] : sorted_edges())
        if (hasValidInput(source))
            fmt::format_to(out, "\t{} -> {};\n", source, target);
    fmt::format_to(out, "}}\n");
    // Read before the file is written, so the time covers building the text only.
    fmt::format_to(out, "# Computed in {} ms\n", stopwatch.ms());

    return Quorvel::GraphDot::writeFile(path, std::string_view(text.data(), text.size()));
}
