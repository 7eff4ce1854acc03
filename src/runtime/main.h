// Start-up, frame step and shut-down of the core. Start-up runs once per process and builds every registry-context
// singleton, system and archetype object the rest of the core expects; shut-down cannot be undone, so a second
// start-up in the same process fails. Everything here runs on the thread that called init.
#pragma once

#include <quorvel/host_interface.h>
#include <quorvel/types.h>

#include <string>
#include <vector>

struct QvRenderStateComponent;

namespace Quorvel {

class Main {
public:
    // Before start-up only: the argument list the embedded Python sees. kFailure once init has been entered.
    static QvStatus preInitPythonArgv(const std::vector<std::string>& argv);
    // host may be null (the core then installs a default host of its own); state is applied once start-up is
    // over. Throws std::runtime_error when a registration or a template is broken.
    static QvStatus init(Host::Interface* host, QvContextState state);
    static void nextFrame();
    static QvStatus destroy();
    static bool isInitialised();
    static const std::vector<std::string>& pythonArgv();
};

// Applies the renderer setting read from QUORVEL_RENDERER at load; null or empty changes nothing, an unknown text
// warns and changes nothing.
void applyRendererSetting(const char* setting, QvRenderStateComponent& state);

} // namespace Quorvel
