// The directed-graph container under the core's graphs: vertices with payloads under caller-chosen non-zero ids,
// at most one weighted edge per ordered pair, and per vertex an outgoing and an incoming neighbour set that keep
// the order in which edges were added. Vertices iterate in ascending id; the edge map is hashed (its weights are
// read once per edge on every propagation) and sorted_edges() gives the edges in ascending (source, target).
// Reading is public; changing is left to the derived graph, which keeps its own bookkeeping in step. Missing
// vertices and edges throw std::invalid_argument. Finding a vertex by an id below kIndexedIds costs one load.
#pragma once

#include "foundation/graph/ordered_id_set.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

template <typename Vertex, typename Edge> class QvDigraph {
public:
    using Id = std::uint64_t;
    using EdgeKey = std::pair<Id, Id>;
    struct EdgeKeyHash {
        std::size_t operator()(const EdgeKey& key) const noexcept {
            std::uint64_t x = key.first * 0x9e3779b97f4a7c15ull ^ key.second;
            x ^= x >> 31;
            x *= 0xbf58476d1ce4e5b9ull;
            return static_cast<std::size_t>(x ^ (x >> 29));
        }
    };
    using VertexMap = std::map<Id, Vertex>;
    using EdgeMap = std::unordered_map<EdgeKey, Edge, EdgeKeyHash>;

    const VertexMap& get_vertices() const { return vertices_; }
    const EdgeMap& get_edges() const { return edges_; }
    std::vector<EdgeKey> sorted_edges() const {
        std::vector<EdgeKey> keys;
        keys.reserve(edges_.size());
        for (const auto& [key, weight] : edges_)
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::size_t vertex_count() const { return vertices_.size(); }
    std::size_t edge_count() const { return edges_.size(); }

    bool has_vertex(Id id) const { return find_vertex(id) != nullptr; }
    bool has_edge(Id source, Id target) const { return edges_.contains({source, target}); }

    const Vertex& get_vertex(Id id) const {
        const Vertex* vertex = find_vertex(id);
        if (vertex == nullptr)
            throw std::invalid_argument("Vertex with ID [" + std::to_string(id) + "] not found in graph.");
        return *vertex;
    }

    // Null for an id that names no vertex; the pointer stays good until that vertex is removed.
    const Vertex* find_vertex(Id id) const {
        if (id < kIndexedIds)
            return id < byId_.size() ? byId_[id] : nullptr;
        const auto it = vertices_.find(id);
        return it != vertices_.end() ? &it->second : nullptr;
    }

    Edge get_edge(Id source, Id target) const {
        const auto it = edges_.find({source, target});
        if (it == edges_.end())
            throw std::invalid_argument("No edge found between vertices [" + std::to_string(source) + "] -> [" +
                                        std::to_string(target) + "].");
        return it->second;
    }

    // Empty for a vertex without edges and for an id that names no vertex.
    const QvOrderedIdSet& get_outgoing(Id id) const { return neighbours(outgoing_, id); }
    const QvOrderedIdSet& get_incoming(Id id) const { return neighbours(incoming_, id); }

    // Depth-first over all edges, whatever their weight; iterative, so deep chains cannot exhaust the stack.
    bool has_cycle() const {
        enum class Mark : unsigned char { kNew, kOnPath, kDone };
        std::unordered_map<Id, Mark> marks;
        marks.reserve(vertices_.size());
        std::vector<std::pair<Id, QvOrderedIdSet::const_iterator>> path;
        for (const auto& [start, payload] : vertices_) {
            if (marks[start] != Mark::kNew)
                continue;
            marks[start] = Mark::kOnPath;
            path.emplace_back(start, get_outgoing(start).begin());
            while (!path.empty()) {
                auto& [node, next] = path.back();
                if (next == get_outgoing(node).end()) {
                    marks[node] = Mark::kDone;
                    path.pop_back();
                    continue;
                }
                const Id neighbour = *next++;
                Mark& mark = marks[neighbour];
                if (mark == Mark::kOnPath)
                    return true;
                if (mark == Mark::kNew) {
                    mark = Mark::kOnPath;
                    path.emplace_back(neighbour, get_outgoing(neighbour).begin());
                }
            }
        }
        return false;
    }

    // Whether a path of edges, whatever their weight, leads from one vertex to the other (a vertex reaches itself).
    bool reaches(Id from, Id to) const {
        if (from == to)
            return has_vertex(from);
        if (get_outgoing(from).empty() || get_incoming(to).empty())
            return false;
        std::unordered_set<Id> seen{from};
        std::vector<Id> open{from};
        while (!open.empty()) {
            const Id node = open.back();
            open.pop_back();
            for (const Id neighbour : get_outgoing(node)) {
                if (neighbour == to)
                    return true;
                if (seen.insert(neighbour).second)
                    open.push_back(neighbour);
            }
        }
        return false;
    }

protected:
    QvDigraph() = default;
    // A copy's index leads into its own vertices; a move takes the map's nodes along, and with them the index.
    QvDigraph(const QvDigraph& other)
        : vertices_(other.vertices_), edges_(other.edges_), outgoing_(other.outgoing_), incoming_(other.incoming_) {
        reindex();
    }
    QvDigraph(QvDigraph&&) = default;
    QvDigraph& operator=(const QvDigraph& other) {
        if (this != &other) {
            vertices_ = other.vertices_;
            edges_ = other.edges_;
            outgoing_ = other.outgoing_;
            incoming_ = other.incoming_;
            reindex();
        }
        return *this;
    }
    QvDigraph& operator=(QvDigraph&&) = default;
    ~QvDigraph() = default;

    void add_vertex(Id id, Vertex payload) {
        Vertex& vertex = vertices_.insert_or_assign(id, std::move(payload)).first->second;
        if (id < kIndexedIds) {
            if (id >= byId_.size())
                byId_.resize(id + 1, nullptr);
            byId_[id] = &vertex;
        }
    }

    void remove_vertex(Id id) {
        if (const auto out = outgoing_.find(id); out != outgoing_.end()) {
            for (const Id target : out->second) {
                incoming_[target].erase(id);
                edges_.erase({id, target});
            }
            outgoing_.erase(out);
        }
        if (const auto in = incoming_.find(id); in != incoming_.end()) {
            for (const Id source : in->second) {
                outgoing_[source].erase(id);
                edges_.erase({source, id});
            }
            incoming_.erase(in);
        }
        vertices_.erase(id);
        if (id < byId_.size())
            byId_[id] = nullptr;
    }

    // Adds the edge, or rewrites the weight of an existing one without moving it in the neighbour order.
    void add_edge(Id source, Id target, Edge weight) {
        if (!has_vertex(source) || !has_vertex(target))
            throwMissingEnds(source, target);
        const auto [it, added] = edges_.insert_or_assign({source, target}, std::move(weight));
        if (added) {
            outgoing_[source].insert(target);
            incoming_[target].insert(source);
        }
    }

    [[noreturn]] static void throwMissingEnds(Id source, Id target) {
        throw std::invalid_argument("Vertices with ID [" + std::to_string(source) + "] and [" + std::to_string(target) +
                                    "] not found in graph.");
    }

    void set_edge(Id source, Id target, Edge weight) {
        const auto it = edges_.find({source, target});
        if (it != edges_.end())
            it->second = std::move(weight);
    }

    void remove_edge(Id source, Id target) {
        if (edges_.erase({source, target}) == 0)
            return;
        outgoing_[source].erase(target);
        incoming_[target].erase(source);
    }

private:
    // The derived graphs hand out ids densely from 1, so the index stays as long as the graph has ever been; an id
    // a caller of the raw container picks beyond it is found in the map alone, so that no such id can make the
    // index large.
    static constexpr Id kIndexedIds = Id{1} << 22;

    void reindex() {
        byId_.clear();
        for (auto& [id, vertex] : vertices_)
            if (id < kIndexedIds) {
                if (id >= byId_.size())
                    byId_.resize(id + 1, nullptr);
                byId_[id] = &vertex;
            }
    }

    static const QvOrderedIdSet& neighbours(const std::unordered_map<Id, QvOrderedIdSet>& sets, Id id) {
        static const QvOrderedIdSet kNone;
        const auto it = sets.find(id);
        return it == sets.end() ? kNone : it->second;
    }

    VertexMap vertices_;
    // The vertices of the ids below kIndexedIds, null where none is; kept in step by add_vertex and remove_vertex,
    // the only changes of the vertex map, and rebuilt by a copy.
    std::vector<Vertex*> byId_;
    EdgeMap edges_;
    std::unordered_map<Id, QvOrderedIdSet> outgoing_;
    std::unordered_map<Id, QvOrderedIdSet> incoming_;
};
