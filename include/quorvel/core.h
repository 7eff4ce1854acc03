// The exported entry points of the core's own running: life cycle, host interface, context state, kinds and
// embedded resources. All are called on the thread that called QvInit. Before a successful QvInit only
// QvVersionString, QvPreInitPythonArgv, QvInit, QvSetHostInterface and QvGetHostInterface may be called.
#pragma once

#include <quorvel/export.h>
#include <quorvel/host_interface.h>
#include <quorvel/types.h>

#include <string>
#include <vector>

// "2026.12.17".
QV_EXPORT std::string QvVersionString();
// Stores the argument list the embedded Python sees; kFailure once QvInit has been called.
QV_EXPORT QvStatus QvPreInitPythonArgv(std::vector<std::string> argv);
// Starts the core once per process. host may be null: the core then acts as its own host. state is the set of
// context-state bits to hold once start-up is over (kExecutingScript for a program without a window).
// kFailure on a second call, and when start-up itself fails (the reason is logged).
QV_EXPORT QvStatus QvInit(Quorvel::Host::Interface* host, QvContextState state);
// Shuts the core down; it cannot be started again in this process. Always kSuccess.
QV_EXPORT QvStatus QvDestroy();
// The frame step: deferred render work, manipulators, the script hook, the host's flush, graph events, tick.
QV_EXPORT void QvMainNextFrame();
QV_EXPORT void QvTick();

// The caller keeps ownership; QvInit installs its own argument (or a default host) over it.
QV_EXPORT void QvSetHostInterface(Quorvel::Host::Interface* host);
QV_EXPORT Quorvel::Host::Interface* QvGetHostInterface();

QV_EXPORT QvContextState QvGetContextState();
QV_EXPORT QvStatus QvSetContextState(QvContextState state);
QV_EXPORT QvStatus QvUnsetContextState(QvContextState state);

QV_EXPORT QvArchetype QvGetArchetype(QvEntity entity);
QV_EXPORT std::string QvGetArchetypeName(QvEntity entity);
QV_EXPORT bool QvIsArchetype(QvEntity entity, QvArchetype mask);

QV_EXPORT bool QvResourceHasFile(const std::string& name);
QV_EXPORT std::vector<std::string> QvResourceList();
// The whole file, byte for byte; throws std::runtime_error "Embedded resource not found: <name>" when missing.
QV_EXPORT std::string QvResourceGetString(const std::string& name);
// The kind's or the named template's JSON text, merged with the base template; throws std::runtime_error
// "Embedded resource not found: <name>" for a kind outside the table or a name no group holds.
QV_EXPORT std::string QvResourceGetArchetypeTemplate(QvArchetype kind);
QV_EXPORT std::string QvResourceGetArchetypeTemplate(const std::string& name);
