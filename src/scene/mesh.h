// The small global operators built on the mesh value (declared in the public header, so that hosts can pass
// meshes): appending numbers to texts and moving or joining meshes. Plain value semantics, no shared state.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <string>

// Decimal numbers appended as std::to_string writes them (six decimals for floating point). These overloads are
// found by ordinary lookup only: inside a namespace that declares an operator+= of its own, call them as
// ::operator+=(text, n), or an int would silently go to std::string's += (char).
QV_EXPORT std::string& operator+=(std::string& text, unsigned long value);
QV_EXPORT std::string& operator+=(std::string& text, int value);
QV_EXPORT std::string& operator+=(std::string& text, unsigned int value);
QV_EXPORT std::string& operator+=(std::string& text, double value);
QV_EXPORT std::string& operator+=(std::string& text, float value);
// Appends the entity's name, or "entt::null" for a handle that names no live entity.
QV_EXPORT std::string& operator+=(std::string& text, QvEntity entity);

// Every vertex through Math::transformPoint (with the homogeneous divide); normals and all other arrays unchanged.
QV_EXPORT QvMesh& operator*=(QvMesh& mesh, const Quorvel::Math::Matrix4<double>& m);
QV_EXPORT QvMesh operator*(const QvMesh& mesh, const Quorvel::Math::Matrix4<double>& m);
// The first mesh with the second's vertices appended and its indices appended, offset by the first's vertex count
// (32-bit arithmetic). The second mesh's other arrays are not taken.
QV_EXPORT QvMesh operator+(const QvMesh& a, const QvMesh& b);
