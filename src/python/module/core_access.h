// Which Python calls may reach the core. The core is single-threaded and the interpreter lock does not protect it
// (a Python thread gives the lock up between bytecodes, in the middle of the host's own work on the core), so the
// module's functions that touch the core run only on the thread that started it, and only until its shut-down
// begins: from then on the core is being taken apart under whatever would call it.
#pragma once

namespace Quorvel::PythonModule {

// The calling thread is the core's from now on.
void openCoreAccess();
// Every core function refuses from now on; for good, as the core does not start twice.
void closeCoreAccess();
// Throws std::runtime_error (RuntimeError in Python) naming quorvelc.<function> unless the calling thread is the
// core's and shut-down has not begun.
void requireCoreAccess(const char* function);
// The same for data that stays fixed while the core runs and so may be read from any thread: it throws only once
// shut-down has begun.
void requireCoreRunning(const char* function);

} // namespace Quorvel::PythonModule
