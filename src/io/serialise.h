// Start and stop of the scene writer, and the legacy scene document.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace Quorvel::Serialise {

void init();
void destroy();

// The legacy writer's pretty form of a JSON value: two-space indent.
std::string toPrettyText(const rapidjson::Value& value);

// Stand-in until the scene writer exists: only the document's frame, without entities, info or animation content.
// The legacy scene document as pretty JSON text (two-space indent): a root object with "schema" "quorvel-1.0" and
// a "ui" object whose "filename" is always "Memory". Only the second flag has an effect: it adds the animation.
std::string toJson(bool first, bool animation, bool third);

} // namespace Quorvel::Serialise
