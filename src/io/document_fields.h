// How the legacy scene document spells each value, and the walk of a field table (records/field_table.h) that
// writes a component's members: the rows the document writes, in the table's order, or the rows of one sequence in
// the order of their ranks (the animation section's frozen records). RapidJSON refuses a non-finite double after
// its key is out, which would leave the document malformed (and the save that parses it failing), so such a number
// is written as null.
#pragma once

#include "records/field_table.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Quorvel::Serialise::Document {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

inline void put(Writer& w, double v) {
    if (std::isfinite(v))
        w.Double(v);
    else
        w.Null();
}
inline void put(Writer& w, float v) {
    put(w, static_cast<double>(v));
}
inline void put(Writer& w, bool v) {
    w.Bool(v);
}
inline void put(Writer& w, std::int32_t v) {
    w.Int(v);
}
inline void put(Writer& w, std::int16_t v) {
    w.Int(v);
}
inline void put(Writer& w, std::uint32_t v) {
    w.Uint(v);
}
inline void put(Writer& w, const std::string& v) {
    w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
}
inline void put(Writer& w, const char* v) {
    w.String(v);
}

void put(Writer& w, QvEntity entity);
template <class T> void put(Writer& w, const Math::Vector3<T>& v);
void put(Writer& w, const Math::Quaternion<double>& q);
void put(Writer& w, const Math::Matrix4<double>& m);
void put(Writer& w, const QvColor& c);
void put(Writer& w, const std::vector<std::string>& texts);

template <class T> void member(Writer& w, const char* key, const T& value) {
    w.Key(key);
    put(w, value);
}

// The null index writes as 0, whatever its version bits.
inline std::uint32_t entityValue(QvEntity entity) {
    const auto bits = static_cast<std::uint32_t>(entity);
    return (bits & 0xfffffu) == 0xfffffu ? 0u : bits;
}

inline void put(Writer& w, QvEntity entity) {
    w.StartObject();
    member(w, "type", "Entity");
    member(w, "value", entityValue(entity));
    w.EndObject();
}

template <class T> void put(Writer& w, const Math::Vector3<T>& v) {
    w.StartObject();
    member(w, "type", "Vector3");
    w.Key("values");
    w.StartArray();
    for (int i = 0; i < 3; ++i)
        put(w, v[i]);
    w.EndArray();
    w.EndObject();
}

inline void put(Writer& w, const Math::Quaternion<double>& q) {
    w.StartObject();
    member(w, "type", "Quaternion");
    w.Key("values");
    w.StartArray();
    for (int i = 0; i < 3; ++i)
        put(w, q.vector()[i]);
    put(w, q.scalar());
    w.EndArray();
    w.EndObject();
}

inline void put(Writer& w, const Math::Matrix4<double>& m) {
    w.StartObject();
    member(w, "type", "Matrix44");
    w.Key("values");
    w.StartArray();
    for (int i = 0; i < 16; ++i)
        put(w, m.data()[i]);
    w.EndArray();
    w.EndObject();
}

inline void put(Writer& w, const QvColor& c) {
    w.StartObject();
    member(w, "type", "Color4");
    w.Key("values");
    w.StartArray();
    put(w, c.r);
    put(w, c.g);
    put(w, c.b);
    put(w, c.a);
    w.EndArray();
    w.EndObject();
}

inline void put(Writer& w, const std::vector<std::string>& texts) {
    w.StartArray();
    for (const auto& text : texts)
        put(w, text);
    w.EndArray();
}

// The shape's Euler angles (x applied first): Qz * Qy * Qx.
inline Math::Quaternion<double> eulerRotation(const Math::Vector3<double>& angles) {
    const auto about = [](int axis, double angle) {
        Math::Vector3<double> v{};
        v[axis] = std::sin(angle / 2.0);
        return Math::Quaternion<double>(v, std::cos(angle / 2.0));
    };
    return about(2, angles[2]) * about(1, angles[1]) * about(0, angles[0]);
}

// Rows are named by their table and place, never by reference: a reference to a tuple's element is no template
// argument every compiler spells apart.
template <const auto& Table, std::size_t I, class Record> void putRow(Writer& w, const Record& record) {
    static constexpr const auto& Row = std::get<I>(Table);
    w.Key(Row.name);
    if constexpr (requires { Row.value; }) {
        put(w, Row.value);
    } else {
        const auto& value = record.*Row.member;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (Row.spelledAsText) {
            static_assert(std::is_same_v<Value, std::int16_t>, "texts spell 16-bit enumerations");
            put(w, Row.texts->of(value));
        } else if constexpr (Row.quaternion) {
            static_assert(std::is_same_v<Value, Math::Vector3<double>>, "a quaternion spells three angles");
            put(w, eulerRotation(value));
        } else {
            put(w, value);
        }
    }
}

// The rows the document writes, in the table's order.
template <const auto& Table, class Record> void writeFields(Writer& w, const Record& record) {
    Fields::forEachRow<Table>([&](auto index, const auto&) {
        if constexpr (std::get<decltype(index)::value>(Table).written)
            putRow<Table, decltype(index)::value>(w, record);
    });
}

// The rows of one sequence, in the order of their ranks.
template <const auto& Table, auto Sequence, class Record> void writeSequence(Writer& w, const Record& record) {
    Fields::forEachInSequence<Table, Sequence>(
        [&](auto index, const auto&) { putRow<Table, decltype(index)::value>(w, record); });
}

} // namespace Quorvel::Serialise::Document
