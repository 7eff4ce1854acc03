/*
 * Appends values to text and transforms or joins meshes. The compound operators change their left
 * operand and return it, so calls can be chained; the binary mesh operators work on a copy of the
 * first mesh and leave both operands alone.
 */
#include "scene/mesh.h"

#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "scene/components/name.h"

#include <utility>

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
    // Life is tested before the component is read. A live entity without a name appends nothing.
    const auto* name = QvRegistry.valid(entity) ? QvRegistry.try_get<QvNameComponent>(entity) : nullptr;
    if (name == nullptr)
        return text.append(QvRegistry.valid(entity) ? "" : "entt::null");
    return text.append(name->value);
}

QvMesh& operator*=(QvMesh& mesh, const Quorvel::Math::Matrix4<double>& m) {
    // The matrix is applied to the point although it stands on the right, so mesh * a * b moves by
    // a first, then by b.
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
    // Joining 3 vertices with a second mesh indexed 0, 1, 2 appends 3, 4, 5.
    const auto offset = static_cast<std::uint32_t>(a.vertices.size());
    result.vertices.insert(result.vertices.end(), b.vertices.begin(), b.vertices.end());
    result.indices.reserve(a.indices.size() + b.indices.size());
    for (std::uint32_t index : b.indices)
        result.indices.push_back(index + offset);
    return result;
}
