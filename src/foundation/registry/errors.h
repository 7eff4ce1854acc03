// How the registry reports misuse: standard exceptions whose message names the operation, the component or value
// type and the entity. Kept out of line so the hot paths that may fail stay small.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <string>
#include <string_view>

namespace Quorvel::Ecs::detail {

// "0x00100000 (index 0, version 1)", or "null".
QV_EXPORT std::string describeEntity(QvEntity entity);

// std::out_of_range: "<operation>: entity <entity> has no <type> component".
[[noreturn]] QV_EXPORT void throwMissingComponent(std::string_view operation, std::string_view type, QvEntity entity);

// std::logic_error: "<operation>: entity <entity> already has a <type> component".
[[noreturn]] QV_EXPORT void throwDuplicateComponent(std::string_view operation, std::string_view type, QvEntity entity);

// std::logic_error: "<operation>: entity <entity> <problem>".
[[noreturn]] QV_EXPORT void throwBadEntity(std::string_view operation, QvEntity entity, std::string_view problem);

// std::out_of_range: "<operation>: no <type> in the context".
[[noreturn]] QV_EXPORT void throwMissingValue(std::string_view operation, std::string_view type);

} // namespace Quorvel::Ecs::detail
