// Arbitrary JSON documents through the legacy scene readers: every component of every entity, read by every getter
// under each of its member names and a few fixed ones. Only get, getPath and getData may throw, and only their own
// errors; the fixed-length getters never give more than they read. Anything else, a crash or a sanitizer report, is
// a finding.
#include "foundation/logging.h"

#include <quorvel/legacy_scene.h>

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

class NullBuffer : public std::streambuf {
protected:
    // Each character is reported as written although it is dropped. Returning eof would set badbit
    // on the stream, so an eof argument is mapped to another value.
    int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

[[noreturn]] void finding() {
    std::abort();
}

// The values read are thrown away, since the test is that reading them neither crashes nor throws.
// Only getPath and getData are guarded here, so an exception from any other getter leaves this
// function.
void readEverything(Quorvel::IO::JsonComponent component, const std::string& name) {
    component.getDouble(name, 0.0);
    component.getFloat(name, 0.0f);
    component.getBoolean(name, false);
    component.getString(name, "");
    component.getInteger(name, 0);
    component.getUint(name, 0);
    component.getMatrix(name);
    component.getQuaternion(name);
    component.getVector(name);
    component.getVectorF(name);
    // Alpha must be exactly 1 whatever the member holds, even when it is absent or of another
    // type.
    if (component.getColor(name).a != 1.0f)
        finding();
    if (component.getEntity(name).empty())
        finding();
    component.getPoints(name);
    component.getUints(name);
    // std::runtime_error does not derive from std::logic_error, so one thrown here still reaches
    // the caller.
    try {
        component.getPath(name);
    } catch (const std::logic_error&) {
    }
    try {
        component.getData();
    } catch (const std::logic_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullBuffer discard;
    static std::ostream quiet(&discard);
    // A static initializer runs once per process, so the stream is redirected on the first input
    // only.
    static const bool redirected = (Quorvel::setLoggingErrorStream(&quiet), true);
    (void)redirected;

    rapidjson::Document document;
    document.Parse(reinterpret_cast<const char*>(data), size);
    if (document.HasParseError())
        return 0;
    const Quorvel::IO::JsonRegistry registry(&document);
    const std::vector<std::string> fixed{"", "value", "values", "members", "matrix"};
    // These lookups come before the shape checks below, so a document that is an array, a number
    // or lacks "entities" also reaches has and get. The two must agree: get returns exactly when
    // has is true, and throws std::runtime_error otherwise.
    for (const char* key : {"0", "1", "12"}) {
        for (const char* component : {"RigidComponent", ""}) {
            const bool has = registry.has(key, component);
            try {
                readEverything(registry.get(key, component), "value");
                if (!has)
                    finding();
            } catch (const std::runtime_error&) {
                if (has)
                    finding();
            }
        }
    }
    // The order matters, because RapidJSON asserts when HasMember is called on a non-object or
    // operator[] names an absent member.
    if (!document.IsObject() || !document.HasMember("entities") || !document["entities"].IsObject())
        return 0;
    // By position: RapidJSON's member iterators compare ambiguously under C++20.
    const rapidjson::Value& entities = document["entities"];
    for (rapidjson::SizeType i = 0; i < entities.MemberCount(); ++i) {
        const auto& entity = *(entities.MemberBegin() + i);
        const std::string key(entity.name.GetString(), entity.name.GetStringLength());
        if (!entity.value.IsObject() || !entity.value.HasMember("components") || !entity.value["components"].IsObject())
            continue;
        const rapidjson::Value& components = entity.value["components"];
        for (rapidjson::SizeType j = 0; j < components.MemberCount(); ++j) {
            const auto& component = *(components.MemberBegin() + j);
            // Unlike the entity's key, this name ends at its first NUL: "a\0b" is looked up as
            // "a", which may not exist, hence the check that follows.
            const std::string name = component.name.GetString();
            if (!registry.has(key, name.c_str()))
                continue;
            // No handler surrounds this call: has was true, so a throw ends the run.
            Quorvel::IO::JsonComponent found = registry.get(key, name.c_str());
            for (const auto& member : fixed)
                readEverything(found, member);
            if (!component.value.IsObject() || !component.value.HasMember("members") ||
                !component.value["members"].IsObject())
                continue;
            const rapidjson::Value& members = component.value["members"];
            for (rapidjson::SizeType k = 0; k < members.MemberCount(); ++k) {
                const auto& m = *(members.MemberBegin() + k);
                readEverything(found, std::string(m.name.GetString(), m.name.GetStringLength()));
            }
        }
    }
    return 0;
}
