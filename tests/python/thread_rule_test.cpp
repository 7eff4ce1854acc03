// Every binding of both built-in modules is under the thread rule, whoever bound it and however: a walk over the
// imported modules finds each function of every submodule, and each method, constructor, static method and property
// accessor of every class they hold; each is among the bindings the rule was applied to, and each that reaches the
// core refuses a call from a Python thread before it so much as looks at its arguments. A binding left out of the
// rule, as constructors and properties once were, fails here by name.
#include <quorvel/quorvel.h>

#include "python/module/thread_rule.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using Quorvel::PythonModule::notedReaches;
using Quorvel::PythonModule::Reach;
using Quorvel::PythonModule::threadRuleBindings;

const char* const kWalk = R"(
import threading, types, quorvelc, imgui

found = {}
seen = set()

def binding(value):
    if type(value).__name__ == 'instancemethod':
        value = value.__func__
    if isinstance(value, (staticmethod, classmethod)):
        value = value.__func__
    if type(value).__name__ == 'builtin_function_or_method' and type(value.__self__).__name__ == 'PyCapsule':
        return value
    return None

def owned(name, root):
    return name == root or name.startswith(root + '.')

def walk_class(cls, root):
    if id(cls) in seen or not owned(getattr(cls, '__module__', ''), root):
        return
    seen.add(id(cls))
    path = cls.__module__ + '.' + cls.__qualname__
    for name, value in vars(cls).items():
        if isinstance(value, type):
            walk_class(value, root)
        elif isinstance(value, property):
            for accessor in (value.fget, value.fset, value.fdel):
                if binding(accessor) is not None:
                    found.setdefault(path + '.' + name, []).append(binding(accessor))
        elif binding(value) is not None:
            found.setdefault(path + '.' + name, []).append(binding(value))

def walk(module, root):
    if id(module) in seen:
        return
    seen.add(id(module))
    for name, value in vars(module).items():
        if isinstance(value, types.ModuleType):
            if owned(value.__name__, root):
                walk(value, root)
        elif isinstance(value, type):
            walk_class(value, root)
        elif binding(value) is not None:
            found.setdefault(module.__name__ + '.' + name, []).append(binding(value))

walk(quorvelc, 'quorvelc')
walk(imgui, 'imgui')

def refused_off_thread(names):
    refused = set()
    def call_all():
        for name in names:
            for function in found[name]:
                try:
                    function()
                except RuntimeError as error:
                    if str(error) == name + ': the core is single-threaded; call it from the thread that started the core':
                        refused.add(name)
                except Exception:
                    pass
    worker = threading.Thread(target=call_all)
    worker.start()
    worker.join()
    return refused
)";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

TEST(ThreadRule, EveryBindingOfBothModulesIsCheckedAndTheCoreOnesRefuseAThread) {
    ASSERT_EQ(QvExecutePython(kWalk), kSuccess);
    const std::vector<std::string> walked = lines(QvEvalPython("", "'\\n'.join(sorted(found))"));
    std::string coreNames = "core = [";
    std::size_t fromImgui = 0;
    for (const std::string& name : walked) {
        const auto applied = threadRuleBindings().find(name);
        ASSERT_NE(applied, threadRuleBindings().end()) << name << " is bound outside the thread rule";
        if (applied->second == Reach::kCore)
            coreNames += "'" + name + "',";
        fromImgui += name.rfind("imgui.", 0) == 0 ? 1 : 0;
    }
    ASSERT_EQ(QvExecutePython(coreNames + "]\nrefused = refused_off_thread(core)\nmissed = set(core) - refused"),
              kSuccess);
    EXPECT_EQ(QvEvalPython("", "sorted(missed)"), "[]");
    // The walk saw both modules whole: the GUI module's functions and classes among them.
    EXPECT_GT(walked.size(), 2000u);
    EXPECT_GT(fromImgui, 1000u);
    // What a binding notes of its reach is what the rule applied: nothing was noted for a binding it never saw.
    for (const auto& [name, reach] : notedReaches()) {
        const auto applied = threadRuleBindings().find(name);
        ASSERT_NE(applied, threadRuleBindings().end()) << name;
        EXPECT_EQ(applied->second, reach) << name;
    }
}

TEST(ThreadRule, ReachOfConstructorsPropertiesAndFunctions) {
    const struct {
        const char* name;
        Reach reach;
    } cases[] = {
        {"quorvelc.fn.Scene.__init__", Reach::kCore},
        {"quorvelc.fn.Track.__init__", Reach::kCore},
        {"quorvelc.fn.Buffer.__init__", Reach::kCore},
        {"quorvelc.fn.Clip.__init__", Reach::kCore},
        {"quorvelc.layout.Node.__init__", Reach::kCore},
        {"quorvelc.components.Selection.lead", Reach::kCore},
        {"quorvelc.nextFrame", Reach::kCore},
        {"quorvelc.host.Interface.create", Reach::kCore},
        {"quorvelc.types.Entity.__getitem__", Reach::kCore},
        {"quorvelc.layout.Node.setWidth", Reach::kCore},
        {"imgui.NewFrame", Reach::kCore},
        {"imgui.Begin", Reach::kCore},
        {"imgui.IO.DeltaTime", Reach::kCore},
        {"imgui.ImVec2.__init__", Reach::kCore},
        {"imgui.ImDrawList.AddLine", Reach::kCore},
        // Values, and transfers that run on threads of their own and outlive the core: any thread, any time.
        {"quorvelc.math.dot", Reach::kNothing},
        {"quorvelc.types.Vector.__init__", Reach::kNothing},
        {"quorvelc.types.Vector.x", Reach::kNothing},
        {"quorvelc.types.Entity.__init__", Reach::kNothing},
        {"quorvelc.Strings.append", Reach::kNothing},
        {"quorvelc.https.get", Reach::kNothing},
        {"quorvelc.https.Download.done", Reach::kNothing},
        {"quorvelc.https.Response.poll", Reach::kNothing},
        {"quorvelc.resources.getString", Reach::kFixedData},
        {"quorvelc.types.Archetype.getTypeName", Reach::kFixedData},
    };
    for (const auto& c : cases) {
        const auto applied = threadRuleBindings().find(c.name);
        ASSERT_NE(applied, threadRuleBindings().end()) << c.name;
        EXPECT_EQ(applied->second, c.reach) << c.name;
    }
}

} // namespace
