// Typed, read-only access to a parsed "quorvel-1.0" scene document, for a host's own code. The caller parses the
// document with RapidJSON, owns it and keeps it alive and unchanged while a registry or any component taken from it
// is used; both classes point into it and never change it. A registry indexes the document's "entities" once, when
// it is made, so that each lookup of an entity costs the same however many the document holds: make one registry per
// document and keep it. Names are matched exactly (length and bytes, case-sensitive); of two members with one name
// the first counts.
//
// Every getter checks the JSON type and length of what it reads: a member that is absent, of another type, or too
// short gives the getter's fallback (the one passed, or the identity, zero or empty value its comment names). Only
// JsonRegistry::get, getPath and getData throw, as their comments say.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Quorvel::IO {

// One component object of one entity: its "members" read through fixed conversions.
class QV_EXPORT JsonComponent {
public:
    explicit JsonComponent(const rapidjson::Value* component) : _component{component} {}

    // Any number; integers are converted to the nearest double.
    double getDouble(std::string name, double fallback);
    // As getDouble, narrowed.
    float getFloat(std::string name, float fallback);
    // True only for the literal true; any other value present (the number 1 included) is false.
    bool getBoolean(std::string name, bool fallback);
    // The string up to its first NUL.
    std::string getString(std::string name, std::string fallback);
    // The low 32 bits of an integer, as signed or unsigned; a number with a fraction or exponent gives the fallback.
    int getInteger(std::string name, int fallback);
    unsigned getUint(std::string name, unsigned fallback);
    // 16 "values" in storage order, column by column. Identity otherwise; an absent member also writes
    // "<name> does not exist" to the warning stream.
    Math::Matrix4<double> getMatrix(std::string name);
    // "values" x, y, z, w; the identity rotation otherwise.
    Math::Quaternion<double> getQuaternion(std::string name);
    // The first three "values"; zero otherwise.
    Math::Vector3<double> getVector(std::string name);
    Math::Vector3<float> getVectorF(std::string name);
    // Red, green and blue from the first three "values"; alpha is always 1. Black otherwise.
    QvColor getColor(std::string name);
    // The entity key of "value" (its decimal text), which JsonRegistry takes back; "0", the null entity, otherwise.
    std::string getEntity(std::string name);
    // The "value" string; std::logic_error when there is none.
    std::string getPath(std::string name);
    // The component object's own "data" string; std::logic_error when there is none.
    std::string getData();
    // One point per three "values", a trailing incomplete point dropped; empty when any value is no number.
    std::vector<Math::Vector3<double>> getPoints(std::string name);
    // Every value of "values", its low 32 bits; empty when any is no integer.
    std::vector<unsigned int> getUints(std::string name);

private:
    const rapidjson::Value* member(const std::string& name) const;
    const rapidjson::Value* values(const std::string& name, const char* key) const;

    const rapidjson::Value* _component;
};

// The components of a document's "entities", found by entity key and component name.
class QV_EXPORT JsonRegistry {
public:
    // The document's root object; a null root, or one that is no object, holds no entities.
    explicit JsonRegistry(const rapidjson::Value* root);

    // Never throws.
    bool has(std::string key, const char* component) const;
    // std::runtime_error "<key> did not exist" when the document has no such entity, "<key> did not have
    // <component>" when the entity lacks the component.
    JsonComponent get(std::string key, const char* component) const;
    // The key is the decimal text of the entity's whole 32-bit value, the null entity's too.
    JsonComponent get(QvEntity entity, const char* component) const;

private:
    const rapidjson::Value* entity(const std::string& key) const;

    // Entity keys (views of the document's own strings) to their values.
    std::unordered_map<std::string_view, const rapidjson::Value*> _entities;
};

} // namespace Quorvel::IO
