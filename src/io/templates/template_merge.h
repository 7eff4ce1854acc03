// The merge of one archetype template with the templates it builds on, into one self-contained compact JSON text.
//
// The result is the base template "qvArchetype.json" in its own member order, with the requested template's "panels"
// in place of the base's (null when the template has none) and with the "properties" of every "allOf" reference
// (one leading "/" dropped; the base itself and the references' own "allOf" are not followed), then of the template
// itself, merged in. A property met again keeps its first position and takes the later declaration key by key, so a
// kind that redeclares "enabled" to change one key keeps the base's other keys. Short names are no keys: a short name
// that two properties share is allowed and reported on the warning stream.
//
// Files are read through a source, so the merge runs without the embedded resources. Every file must be strict
// UTF-8 JSON: no comments, no trailing commas, nothing after the root value, and no nesting deeper than 64 levels.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Quorvel::Resources {

// The text of a file by its resource name, or nullopt when there is no such file.
using TemplateSource = std::function<std::optional<std::string>(std::string_view name)>;

// Throws std::runtime_error:
// - "Embedded resource not found: " + file, for the template, the base or a reference that the source lacks;
// - file + ": Parse Error at offset " + byte offset + ". " + RapidJSON's text, for a file that is not strict JSON;
// - file + ": nesting deeper than 64 levels at offset " + byte offset;
// - name + ": the template is not a JSON object", or name + ": \"properties\" is not an object".
// A reference that parses but holds no "properties" object is skipped with "Could not read '<ref>' of '<name>'"; a
// base without a "properties" object gets an empty one after "qvArchetype.json doesn't contain a 'properties' key".
std::string mergeArchetypeTemplate(const std::string& name, const TemplateSource& source, std::ostream& warnings);

} // namespace Quorvel::Resources
