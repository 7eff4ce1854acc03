// Every function of the module is bound through the one helper that applies where it may run: a walk over the
// imported module finds each function of every submodule, and each method of the classes that reach the core
// through the host, among the names the helper recorded. A function bound around it, as the host object once was,
// fails here by name.
#include <quorvel/quorvel.h>

#include "python/module/core_binding.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

QV_TEST_START_CORE();

using Quorvel::PythonModule::boundFunctions;
using Quorvel::PythonModule::Reach;

TEST(CoreBinding, EveryFunctionOfTheModuleGoesThroughTheHelper) {
    ASSERT_EQ(
        QvExecutePython("import types, quorvelc\n"
                        "found, seen = [], set()\n"
                        "def walk(module):\n"
                        "    if id(module) in seen:\n"
                        "        return\n"
                        "    seen.add(id(module))\n"
                        "    prefix = module.__name__[len('quorvelc.'):] if module.__name__ != 'quorvelc' else ''\n"
                        "    for name, value in sorted(vars(module).items()):\n"
                        "        if isinstance(value, types.ModuleType) and value.__name__.startswith('quorvelc.'):\n"
                        "            walk(value)\n"
                        "        elif type(value).__name__ == 'builtin_function_or_method':\n"
                        "            found.append((prefix + '.' if prefix else '') + name)\n"
                        "walk(quorvelc)\n"
                        "for cls, path in ((quorvelc.host.Interface, 'host.Interface'),\n"
                        "                  (quorvelc.types.Entity, 'types.Entity'),\n"
                        "                  (quorvelc.types.Archetype, 'types.Archetype'),\n"
                        "                  (quorvelc.layout.Node, 'layout.Node'),\n"
                        "                  (quorvelc.layout.Config, 'layout.Config'),\n"
                        "                  (quorvelc.https.Response, 'https.Response')):\n"
                        "    for name, value in sorted(vars(cls).items()):\n"
                        "        if type(value).__name__ == 'instancemethod' and name != '__init__':\n"
                        "            found.append(path + '.' + name)\n"),
        kSuccess);
    std::istringstream names(QvEvalPython("", "'\\n'.join(found)"));
    std::size_t walked = 0;
    for (std::string name; std::getline(names, name);) {
        ++walked;
        EXPECT_EQ(boundFunctions().count(name), 1u) << name << " is bound without the helper";
    }
    // The walk saw the module: the core's functions, the host object's methods and the maths.
    EXPECT_GT(walked, 300u);
    for (const char* name : {"nextFrame", "physics.simulate", "host.Interface.create", "host.Interface.getInteger",
                             "types.Entity.__getitem__", "scene.getCurrent", "layout.find", "layout.Node.setWidth",
                             "layout.Config.getScaleFactor"}) {
        ASSERT_EQ(boundFunctions().count(name), 1u) << name;
        EXPECT_EQ(boundFunctions().at(name), Reach::kCore) << name;
    }
    EXPECT_EQ(boundFunctions().at("math.dot"), Reach::kNothing);
    // Transfers run on threads of their own and outlive the core, so their handles are any thread's, any time.
    for (const char* name : {"https.get", "https.download", "https.Response.poll"}) {
        ASSERT_EQ(boundFunctions().count(name), 1u) << name;
        EXPECT_EQ(boundFunctions().at(name), Reach::kNothing) << name;
    }
    EXPECT_EQ(boundFunctions().at("resources.getString"), Reach::kFixedData);
    EXPECT_EQ(boundFunctions().at("types.Archetype.getTypeName"), Reach::kFixedData);
}

} // namespace
