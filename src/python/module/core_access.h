// Which Python calls may reach the core. The core is single-threaded and the interpreter lock does not protect it
// (a Python thread gives the lock up between bytecodes, in the middle of the host's own work on the core), so the
// bindings that touch the core run only on the thread that started it, and only until its shut-down begins: from
// then on the core is being taken apart under whatever would call it. Functions are named in full here, with their
// module ("quorvelc.scene.getCurrent", "imgui.Begin").
#pragma once

#include <string>

namespace Quorvel::PythonModule {

// The calling thread is the core's from now on.
void openCoreAccess();
// Every core function refuses from now on; for good, as the core does not start twice.
void closeCoreAccess();
// Whether the calling thread is the core's and shut-down has not begun.
bool onCoreThread();
// Whether shut-down has begun.
bool coreShuttingDown();
// The text of the refusal of `function` now: the shut-down once it has begun, the core's thread otherwise.
std::string coreRefusal(const std::string& function);
// Throws std::runtime_error (RuntimeError in Python) with that text unless onCoreThread().
void requireCoreAccess(const std::string& function);

} // namespace Quorvel::PythonModule
