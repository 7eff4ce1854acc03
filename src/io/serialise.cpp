#include "io/serialise.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Quorvel::Serialise {

// The scene writer keeps no process-wide state.
void init() {}
void destroy() {}

// The document's frame only, until the scene writer fills in entities, info and animation.
std::string toJson(bool, bool animation, bool) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("schema");
    writer.String("quorvel-1.0");
    if (animation) {
        writer.Key("animation");
        writer.StartObject();
        writer.EndObject();
    }
    writer.Key("ui");
    writer.StartObject();
    writer.Key("filename");
    writer.String("Memory");
    writer.Key("thumbnail");
    writer.String("");
    writer.EndObject();
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace Quorvel::Serialise
