// What the default host's tests share: a core started once for the tests of each file that includes this and
// stopped after their last, entities built from a template text as the archetype base builds them, a
// template with a property of every valued type, and the text of an exception. Including this header registers the
// start-up.
#pragma once

#include "foundation/registry/globals.h"
#include "runtime/main.h"
#include "scene/archetype_kinds.h"
#include "scene/components/name.h"
#include "scene/properties/template_parse.h"

#include "qvtest/core.h"
#include "qvtest/errors.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

namespace HostTest {

QV_TEST_START_CORE();

// One property of every valued type named after it, two array properties, a reference, a message and the start
// state.
constexpr std::string_view kEveryType = R"({"properties": {
    "b": {"type": "Boolean", "default": true},
    "i": {"type": "Integer", "default": 3},
    "s": {"type": "Scalar", "default": 1.5},
    "list": {"type": "Scalar", "default": 2, "array": true},
    "s3": {"type": "Scalar3", "default": [1, 2, 3]},
    "e": {"type": "Enum", "default": 1, "items": [[0, "Off"], [1, "On"], [4, "Auto"]]},
    "c": {"type": "Color", "default": [1, 0.5, 0]},
    "str": {"type": "String"},
    "l": {"type": "Linear", "default": 2},
    "l3": {"type": "Linear3", "default": [4, 5, 6]},
    "a": {"type": "Angular", "default": 0.5},
    "a3": {"type": "Angular3", "default": [0.1, 0.2, 0.3]},
    "m": {"type": "Matrix4"},
    "mesh": {"type": "Mesh"},
    "t": {"type": "Time", "default": 0.25},
    "ent": {"type": "Entity"},
    "ref": {"type": "Reference"},
    "msg": {"type": "Message"},
    "names": {"type": "String", "array": true},
    "startState": {"type": "Integer", "default": -1}
}})";

// A new entity of that kind and name whose properties come from the template text.
inline QvEntity makeEntity(QvArchetype kind, const std::string& name, std::string_view text) {
    const QvEntity entity = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(entity, kind);
    QvRegistry.emplace<QvNameComponent>(entity, name);
    if (Quorvel::Properties::parseTemplate(text, name, entity) != kSuccess)
        ADD_FAILURE() << "template of " << name << " did not parse";
    return entity;
}

using QvTest::errorOf;

} // namespace HostTest
