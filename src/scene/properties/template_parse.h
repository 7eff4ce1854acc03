// Archetype templates to property blocks: the merged template text of an entity's kind becomes the entity's
// QvPropertyBlock, one typed property per declared property, in declaration order.
//
// Per definition: "type" picks the class by its exact type word ("References", "Compound" and "Entities" are
// skipped silently, any other unknown word, "Field", "Auto" and "Invalid" included, with the warning "'{name}' of
// type '{word}' skipped"); "default" gives the initial value, which is also the default (absent or null numbers
// read as 0; a Boolean is true only for JSON true; Matrix4, Entity, String, Mesh, Message and Reference ignore
// it; Time reads it like a Scalar); Enum "items" add fields in order; "affects" names go into the affects set in
// order; "min" and "max" of a numeric type (a number, or one per component) become its limits, which writes clamp
// to (property_limits.h); each of "animatable", "promoted", "writable", "readable", "array" and "developer" that is
// present sets its flag when true and clears it otherwise. Members whose names begin with "__" are no properties.
//
// Results: kSuccess; kFailure, with "{text} doesn't contain a 'properties' key" on the warning stream and no
// block, when the text is not a JSON object with a "properties" member. A malformed definition (not an object, no
// string "type", a default or items or affects or limits of the wrong shape, a three-number type without three numbers)
// or a name declared twice throws std::runtime_error naming the template and the property; nothing is made then.
#pragma once

#include <quorvel/types.h>

#include <string>
#include <string_view>

namespace Quorvel::Properties {

// text is the merged template, which the caller fetches (creation asks the registered template loader); name only
// labels errors. The entity must be live and have no block.
QvStatus parseTemplate(std::string_view text, std::string_view name, QvEntity entity);

} // namespace Quorvel::Properties
