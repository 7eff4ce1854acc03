/*
 * Reads components out of a parsed legacy scene document without copying the tree. JsonRegistry
 * indexes the members of "entities" by key, and get() hands out a JsonComponent that points at one
 * entry of that entity's "components". The getters then look below "members", where scalars stand
 * directly and vectors, arrays, references and paths are wrapped in an object with "values" or
 * "value". Most lookups answer missing or mistyped data with a fallback or an empty value, while
 * get(), getPath() and getData() throw. The parsed document must outlive both classes.
 */
#include <quorvel/legacy_scene.h>

#include "foundation/logging.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Quorvel::IO {

namespace {
// The first member of exactly this name (length and bytes), or null; a value that is no object has no members.
const rapidjson::Value* find(const rapidjson::Value* object, const std::string& name) {
    // Accepting null lets lookups be chained: a missing level makes every deeper one null too, so
    // callers test only the final result.
    if (object == nullptr || !object->IsObject())
        return nullptr;
    // The key refers to the characters of name instead of copying them, which needs no allocator;
    // name must outlive it.
    const rapidjson::Value key(rapidjson::StringRef(name.data(), static_cast<rapidjson::SizeType>(name.size())));
    const auto it = object->FindMember(key);
    return it != object->MemberEnd() ? &it->value : nullptr;
}

// The low 32 bits of an integer; false for anything else, a number with a fraction or exponent included.
bool low32(const rapidjson::Value& value, std::uint32_t* out) {
    // Non-negative integers take this branch and negative ones the next. Both keep the low 32
    // bits, so -1 gives 4294967295 and 4294967296 gives 0.
    if (value.IsUint64())
        *out = static_cast<std::uint32_t>(value.GetUint64());
    else if (value.IsInt64())
        *out = static_cast<std::uint32_t>(value.GetInt64());
    else
        return false;
    return true;
}

// The first n numbers of an array that holds at least n numbers.
bool numbers(const rapidjson::Value* array, rapidjson::SizeType n, double* out) {
    if (array == nullptr || !array->IsArray() || array->Size() < n)
        return false;
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        // A failure part of the way leaves earlier numbers in out, so callers may use it only when
        // the result is true.
        if (!(*array)[i].IsNumber())
            return false;
        out[i] = (*array)[i].GetDouble();
    }
    return true;
}

} // namespace

const rapidjson::Value* JsonComponent::member(const std::string& name) const {
    return find(find(_component, "members"), name);
}

const rapidjson::Value* JsonComponent::values(const std::string& name, const char* key) const {
    return find(member(name), key);
}

double JsonComponent::getDouble(std::string name, double fallback) {
    const rapidjson::Value* value = member(name);
    return value != nullptr && value->IsNumber() ? value->GetDouble() : fallback;
}

float JsonComponent::getFloat(std::string name, float fallback) {
    const rapidjson::Value* value = member(name);
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : fallback;
}

bool JsonComponent::getBoolean(std::string name, bool fallback) {
    const rapidjson::Value* value = member(name);
    // The fallback serves a missing member only: one that is present but not the literal true,
    // such as 1 or "true", reads as false.
    return value != nullptr ? value->IsTrue() : fallback;
}

std::string JsonComponent::getString(std::string name, std::string fallback) {
    const rapidjson::Value* value = member(name);
    return value != nullptr && value->IsString() ? std::string(value->GetString()) : fallback;
}

int JsonComponent::getInteger(std::string name, int fallback) {
    const rapidjson::Value* value = member(name);
    std::uint32_t bits = 0;
    // The 32 bits are reinterpreted as signed, so both -1 and 4294967295 read as -1. A number
    // written as 2.0 is no integer here and gives the fallback.
    return value != nullptr && low32(*value, &bits) ? static_cast<std::int32_t>(bits) : fallback;
}

unsigned JsonComponent::getUint(std::string name, unsigned fallback) {
    const rapidjson::Value* value = member(name);
    std::uint32_t bits = 0;
    return value != nullptr && low32(*value, &bits) ? bits : fallback;
}

Math::Matrix4<double> JsonComponent::getMatrix(std::string name) {
    Math::Matrix4<double> matrix;
    const rapidjson::Value* value = member(name);
    // Only a missing member is logged. One with fewer than 16 numbers, or with something else
    // among the first 16, silently gives the default matrix.
    if (value == nullptr) {
        _QvWarning() << name << " does not exist";
        return matrix;
    }
    // Read into a local array first, so a bad element cannot leave the matrix half filled.
    double read[16];
    if (numbers(find(value, "values"), 16, read))
        for (int i = 0; i < 16; ++i)
            matrix.data()[i] = read[i];
    return matrix;
}

Math::Quaternion<double> JsonComponent::getQuaternion(std::string name) {
    double read[4];
    if (!numbers(values(name, "values"), 4, read))
        return {};
    return {{read[0], read[1], read[2]}, read[3]};
}

Math::Vector3<double> JsonComponent::getVector(std::string name) {
    double read[3];
    if (!numbers(values(name, "values"), 3, read))
        return {};
    return {read[0], read[1], read[2]};
}

Math::Vector3<float> JsonComponent::getVectorF(std::string name) {
    double read[3];
    if (!numbers(values(name, "values"), 3, read))
        return {};
    return {static_cast<float>(read[0]), static_cast<float>(read[1]), static_cast<float>(read[2])};
}

QvColor JsonComponent::getColor(std::string name) {
    double read[3];
    if (!numbers(values(name, "values"), 3, read))
        return {};
    // Alpha is fixed at 1; a fourth number in the document is ignored.
    return {static_cast<float>(read[0]), static_cast<float>(read[1]), static_cast<float>(read[2]), 1.0f};
}

// Gives the reference as unsigned decimal text, the form in which JsonRegistry::get builds its key
// from a handle, so the result can be passed on as a key. A stored -1 becomes "4294967295", and a
// missing or non-integer value "0".
std::string JsonComponent::getEntity(std::string name) {
    const rapidjson::Value* value = values(name, "value");
    std::uint32_t bits = 0;
    return value != nullptr && low32(*value, &bits) ? std::to_string(bits) : std::string("0");
}

std::string JsonComponent::getPath(std::string name) {
    const rapidjson::Value* value = values(name, "value");
    // There is no fallback for a path: a missing or non-string value throws.
    if (value == nullptr || !value->IsString())
        throw std::logic_error(name + " has no path value");
    return std::string(value->GetString());
}

std::string JsonComponent::getData() {
    // "data" stands beside "members" in the component, not inside it.
    const rapidjson::Value* value = find(_component, "data");
    if (value == nullptr || !value->IsString())
        throw std::logic_error("the component has no data");
    return std::string(value->GetString());
}

std::vector<Math::Vector3<double>> JsonComponent::getPoints(std::string name) {
    const rapidjson::Value* array = values(name, "values");
    if (array == nullptr || !array->IsArray())
        return {};
    std::vector<Math::Vector3<double>> points;
    points.reserve(array->Size() / 3);
    // Takes whole triples only: 7 numbers give 2 points and the last number is dropped. Adding 3
    // to i, rather than subtracting it from the size, keeps the unsigned comparison right for
    // arrays shorter than 3.
    for (rapidjson::SizeType i = 0; i + 3 <= array->Size(); i += 3) {
        const auto& a = *array;
        if (!a[i].IsNumber() || !a[i + 1].IsNumber() || !a[i + 2].IsNumber())
            return {};
        points.push_back({a[i].GetDouble(), a[i + 1].GetDouble(), a[i + 2].GetDouble()});
    }
    return points;
}

std::vector<unsigned int> JsonComponent::getUints(std::string name) {
    const rapidjson::Value* array = values(name, "values");
    if (array == nullptr || !array->IsArray())
        return {};
    std::vector<unsigned int> out;
    out.reserve(array->Size());
    for (const auto& value : array->GetArray()) {
        std::uint32_t bits = 0;
        // One element that is no integer discards the whole list, so a caller never gets indices
        // that have shifted.
        if (!low32(value, &bits))
            return {};
        out.push_back(bits);
    }
    return out;
}

// Stores pointers to the entity values, so the document must not be changed or freed while the
// registry is in use. A root without an "entities" object gives an empty registry.
JsonRegistry::JsonRegistry(const rapidjson::Value* root) {
    const rapidjson::Value* entities = find(root, "entities");
    if (entities == nullptr || !entities->IsObject())
        return;
    _entities.reserve(entities->MemberCount());
    for (const auto& member : entities->GetObject())
        // emplace keeps the first of two members with one name
        _entities.emplace(std::string_view(member.name.GetString(), member.name.GetStringLength()), &member.value);
}

const rapidjson::Value* JsonRegistry::entity(const std::string& key) const {
    const auto found = _entities.find(std::string_view(key));
    return found != _entities.end() ? found->second : nullptr;
}

bool JsonRegistry::has(std::string key, const char* component) const {
    // A null component name answers false here, whereas get() treats it as the empty name.
    return component != nullptr && find(find(entity(key), "components"), component) != nullptr;
}

JsonComponent JsonRegistry::get(std::string key, const char* component) const {
    const rapidjson::Value* entity = this->entity(key);
    // An unknown entity and a missing component throw different messages, so the two cases can be
    // told apart.
    if (entity == nullptr)
        throw std::runtime_error(key + " did not exist");
    const std::string name = component != nullptr ? component : "";
    const rapidjson::Value* found = find(find(entity, "components"), name);
    if (found == nullptr)
        throw std::runtime_error(key + " did not have " + name);
    return JsonComponent(found);
}

JsonComponent JsonRegistry::get(QvEntity entity, const char* component) const {
    // Keys are the handle's 32 bits in unsigned decimal: handle 7 looks up "7".
    return get(std::to_string(static_cast<std::uint32_t>(entity)), component);
}

} // namespace Quorvel::IO
