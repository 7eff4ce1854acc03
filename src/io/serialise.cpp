#include "io/serialise.h"

#include "foundation/stand_ins.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Quorvel::Serialise {

// The scene writer keeps no process-wide state.
void init() {}
void destroy() {}

std::string toPrettyText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

// The document's frame only; the scene writer replaces this with entities, info and animation.
std::string toJson(bool, bool animation, bool) {
    StandIns::reached("scene writer", "Quorvel::Serialise::toJson");
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    document.AddMember("schema", "quorvel-1.0", allocator);
    if (animation)
        document.AddMember("animation", rapidjson::Value(rapidjson::kObjectType), allocator);
    rapidjson::Value ui(rapidjson::kObjectType);
    ui.AddMember("filename", "Memory", allocator);
    ui.AddMember("thumbnail", "", allocator);
    document.AddMember("ui", ui, allocator);
    return toPrettyText(document);
}

} // namespace Quorvel::Serialise
