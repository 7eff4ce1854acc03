// Every public header at once, and every member of the legacy scene readers used: it links only when the library
// exports what the headers declare. It then reads a small document through them, as a host would.
#include "every_public_header.h"

#include <cstdio>
#include <string>

namespace {

template <class... Members> void use(Members... members) {
    // Volatile, so that the addresses are taken and the symbols linked even under optimisation.
    (static_cast<void>(*static_cast<volatile Members*>(&members)), ...);
}

} // namespace

int main() {
    using Quorvel::IO::JsonComponent;
    using Quorvel::IO::JsonRegistry;
    use(&JsonComponent::getDouble, &JsonComponent::getFloat, &JsonComponent::getBoolean, &JsonComponent::getString,
        &JsonComponent::getInteger, &JsonComponent::getUint, &JsonComponent::getMatrix, &JsonComponent::getQuaternion,
        &JsonComponent::getVector, &JsonComponent::getVectorF, &JsonComponent::getColor, &JsonComponent::getEntity,
        &JsonComponent::getPath, &JsonComponent::getData, &JsonComponent::getPoints, &JsonComponent::getUints,
        &JsonRegistry::has,
        static_cast<JsonComponent (JsonRegistry::*)(std::string, const char*) const>(&JsonRegistry::get),
        static_cast<JsonComponent (JsonRegistry::*)(QvEntity, const char*) const>(&JsonRegistry::get));

    rapidjson::Document document;
    document.Parse(R"({"entities": {"7": {"id": 7, "components": {"NameComponent": {"type": "NameComponent",
        "members": {"value": "hip"}}}}}})");
    const JsonRegistry registry(&document);
    if (!registry.has("7", "NameComponent"))
        return 1;
    const std::string name = registry.get("7", "NameComponent").getString("value", "");
    std::printf("exported symbols host: read %s\n", name.c_str());
    return name == "hip" ? 0 : 1;
}
