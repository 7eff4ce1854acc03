#include "scene/mesh.h"

#include "foundation/math/transforms.h"
#include "scene/components/name.h"
#include "foundation/registry/globals.h"

#include <utility>

QvMesh& QvMesh::operator=(QvMesh&& other) noexcept {
    if (this == &other)
        return *this;
    // Constructing from other empties it, which assignment between vectors does not promise.
    QvMesh taken{std::move(other)};
    vertices = std::move(taken.vertices);
    indices = std::move(taken.indices);
    normals = std::move(taken.normals);
    colors = std::move(taken.colors);
    reserved0 = std::move(taken.reserved0);
    vertexChunks = std::move(taken.vertexChunks);
    hard = std::move(taken.hard);
    convexIndices = std::move(taken.convexIndices);
    convexPolyVerts = std::move(taken.convexPolyVerts);
    convexPlanes = std::move(taken.convexPlanes);
    return *this;
}

QvMesh QvMeshComponent::toMesh() const {
    QvMesh mesh;
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.normals = normals;
    mesh.colors = colors;
    return mesh;
}

std::string& operator+=(std::string& text, unsigned long value) {
    return text.append(std::to_string(value));
}
std::string& operator+=(std::string& text, int value) {
    return text.append(std::to_string(value));
}
std::string& operator+=(std::string& text, unsigned int value) {
    return text.append(std::to_string(value));
}
std::string& operator+=(std::string& text, double value) {
    return text.append(std::to_string(value));
}
std::string& operator+=(std::string& text, float value) {
    return text.append(std::to_string(value));
}
std::string& operator+=(std::string& text, QvEntity entity) {
    const auto* name = QvRegistry.valid(entity) ? QvRegistry.try_get<QvNameComponent>(entity) : nullptr;
    if (name == nullptr)
        return text.append(QvRegistry.valid(entity) ? "" : "entt::null");
    return text.append(name->value);
}

QvMesh& operator*=(QvMesh& mesh, const Quorvel::Math::Matrix4<double>& m) {
    for (Quorvel::Math::Vector3<double>& v : mesh.vertices)
        v = Quorvel::Math::transformPoint(m, v);
    return mesh;
}

QvMesh operator*(const QvMesh& mesh, const Quorvel::Math::Matrix4<double>& m) {
    QvMesh result = mesh;
    result *= m;
    return result;
}

QvMesh operator+(const QvMesh& a, const QvMesh& b) {
    QvMesh result = a;
    const auto offset = static_cast<std::uint32_t>(a.vertices.size());
    result.vertices.insert(result.vertices.end(), b.vertices.begin(), b.vertices.end());
    result.indices.reserve(a.indices.size() + b.indices.size());
    for (std::uint32_t index : b.indices)
        result.indices.push_back(index + offset);
    return result;
}
