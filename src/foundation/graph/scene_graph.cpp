#include "foundation/graph/scene_graph.h"

#include "foundation/graph/dot_output.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <unordered_set>

namespace {

// The first match wins, so the order of the tests decides the colour of a kind that shares bits
// with several masks; one shared bit is enough to match.
const char* fillColour(QvArchetype kind) {
    const auto has = [kind](QvArchetype mask) { return (kind & mask) != 0; };
    if (has(kSolver))
        return "#bbffaa";
    if (has(kGroup))
        return "#bbbbff";
    if (has(kMarker))
        return "#eeddff";
    if (has(kCharacter))
        return "#bbbbff";
    if (has(kAnimationTrack))
        return "#66dddd";
    if (has(kAnyClip))
        return "#88eeee";
    if (has(kNote))
        return "#eeaaff";
    return "#77aacc";
}

} // namespace

QvNodeId QvSceneGraph::getParent(QvNodeId id) const {
    const std::vector<QvNodeId>& parents = validIncoming(id);
    return parents.empty() ? 0 : parents.front();
}

QvNodeId QvSceneGraph::getRoot(QvNodeId id) const {
    // Reparenting cannot make a loop; the visited set keeps the walk finite even so.
    std::unordered_set<QvNodeId> seen{id};
    QvNodeId root = id;
    // Id 0 means no parent and ends the climb, as does a parent already seen. With edges 1 -> 2 ->
    // 3, getRoot(3) climbs to 2, then to 1, and returns 1.
    for (QvNodeId parent = getParent(root); parent != 0 && seen.insert(parent).second; parent = getParent(root))
        root = parent;
    return root;
}

// Does no detaching of its own, unlike setParent.
QvStatus QvSceneGraph::addChild(QvNodeId parent, QvNodeId child) {
    return connect(parent, child, 1);
}

QvStatus QvSceneGraph::setParent(QvNodeId child, QvNodeId parent) {
    const bool attach = has_vertex(parent);
    // Checked before detaching: a refused move leaves the child where it was.
    if (attach && parent != child && reaches(child, parent)) {
        // With edges 1 -> 2 -> 3, setParent(1, 3) ends here, because 1 already reaches 3 and the
        // new edge would close a loop.
        warnCycle(parent, child);
        return kFailure;
    }
    for (const QvNodeId source : getIncoming(child))
        disconnect(source, child);
    // The child is detached by now, so a parent id that names no node turns the child into a root.
    if (!attach)
        return kSuccess;
    return connect(parent, child, 1);
}

QvStatus QvSceneGraph::toDot(const std::filesystem::path& path) const {
    fmt::memory_buffer text;
    const auto out = std::back_inserter(text);
    // Doubled braces are fmt's escape for one literal brace.
    fmt::format_to(out, "digraph {{\n");
    for (const auto& [id, payload] : get_vertices()) {
        // The name and kind are asked for only while the entity is alive; otherwise the node keeps
        // its line with a fixed label, so edges to it still have a declared end.
        if (isEntityAlive(payload.entity))
            fmt::format_to(out, "\t{} [label=\"{}\", fillcolor=\"{}\", style=\"rounded,filled\", shape={}];\n", id,
                           Quorvel::GraphDot::escaped(entityName(payload.entity)),
                           fillColour(entityKind(payload.entity)), "ellipse");
        else
            fmt::format_to(out, "\t{} [label=\"invalid_entity\", style=\"rounded, filled\", shape=ellipse];\n", id);
    }
    for (const auto& [source, target] : sorted_edges())
        fmt::format_to(out, "\t{} -> {} [style=solid, color=black];\n", source, target);
    fmt::format_to(out, "}}\n");

    // writeFile logs its own failures, so only success is reported here.
    const QvStatus status = Quorvel::GraphDot::writeFile(path, std::string_view(text.data(), text.size()));
    if (status == kSuccess)
        spdlog::info("Wrote {}", path.string());
    return status;
}
