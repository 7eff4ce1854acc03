// Start and stop of the scene writer, and the legacy scene document ("quorvel-1.0"): every exported entity with the
// components that describe it, optionally the recorded animation input of every exported solver, facts about the
// registry and the run, and a thumbnail. Main thread only. The writer itself reports nothing: a host that cannot
// answer a question counts as no, a non-finite number is written as null, and the text always parses; only what a
// pre-export listener throws comes through.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace Quorvel::Serialise {

// init registers the document as the default host's scene-file writer; destroy takes it away.
void init();
void destroy();

// The legacy writer's pretty form of a JSON value: two-space indent.
std::string toPrettyText(const rapidjson::Value& value);

// First the solvers' members are brought up to date (pullForSave), then every entity with an export message is
// announced through the pre-export event; then the document is written as pretty JSON text (two-space indent, no
// trailing newline). The animation flag adds the "animation" section; the other two flags have no effect.
std::string toJson(bool first, bool animation, bool third);

} // namespace Quorvel::Serialise
