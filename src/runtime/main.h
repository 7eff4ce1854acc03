// Start-up, frame step and shut-down of the core. Start-up builds every registry-context singleton, system and
// archetype object the rest of the core expects; a start-up that fails takes down what it built, so the process is
// as it was before (the embedded interpreter, though, starts once per process: a start-up that failed after it
// started fails again at that step). Shut-down cannot be undone, so a start-up after it fails. Everything here runs
// on the thread that called init.
#pragma once

#include <quorvel/host_interface.h>
#include <quorvel/types.h>

#include <string>
#include <vector>

struct ImGuiContext;
struct QvRenderStateComponent;

namespace Quorvel {

// The life-cycle record of the process: what start-up, the frame step and shut-down share. One instance lives from
// load to exit and belongs to the thread that starts the core; the phase itself, which entry points on any thread
// read, is the foundation's (lifeCyclePhase()).
struct LifeCycle {
    // The argument list the embedded Python sees; fixed once start-up has been entered.
    std::vector<std::string> pythonArgv;
    // Made when start-up is given no host; lives until the process ends, since callers may still reach it.
    Host::DefaultHostInterface* defaultHost{nullptr};
    ImGuiContext* guiContext{nullptr};
};

class Main {
public:
    // Before start-up only: the argument list the embedded Python sees. kFailure once init has been entered.
    static QvStatus preInitPythonArgv(const std::vector<std::string>& argv);
    // host may be null (the core then installs a default host of its own); state is applied once start-up is
    // over. kFailure, changing nothing, when start-up was entered before; kFailure when it fails. Throws
    // std::runtime_error when a registration or a template is broken. Whenever it does not succeed, what it had
    // started is taken down and the interface installed before the call is installed again.
    static QvStatus init(Host::Interface* host, QvContextState state);
    static void nextFrame();
    // kSuccess; does nothing unless the core is running.
    static QvStatus destroy();
    // Start-up has been entered and has not failed: starting, running, stopping or stopped.
    static bool isInitialised();
    // Between a successful start-up and the start of shut-down.
    static bool isRunning();
    static const std::vector<std::string>& pythonArgv();
    static LifeCycle& lifeCycle();
};

// Applies the renderer setting read from QUORVEL_RENDERER at load; null or empty changes nothing, an unknown text
// warns and changes nothing.
void applyRendererSetting(const char* setting, QvRenderStateComponent& state);

} // namespace Quorvel
