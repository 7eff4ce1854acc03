// The exported entry points of the core's own running: life cycle, logging, host interface, context state and
// modes, kinds and embedded resources. All are called on the thread that called QvInit. Before a successful QvInit
// only QvVersionString, QvPreInitPythonArgv, QvInit, QvSetHostInterface, QvGetHostInterface, QvPrint, QvDebug,
// QvWarning, QvSetLoggingOutStream and QvSetLoggingErrorStream may be called.
//
// No exception leaves these entry points except where a comment names one; a failure is reported through the
// result and logged.
#pragma once

#include <quorvel/export.h>
#include <quorvel/host_interface.h>
#include <quorvel/logging_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <ostream>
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
// Shuts the core down; it cannot be started again in this process. kFailure, changing nothing, while a Python call
// is running (from a host callback that a script reached, or on another thread); kSuccess otherwise.
QV_EXPORT QvStatus QvDestroy();
// The frame step: deferred render work (manipulator requests, the post-render event of the last rendered frame),
// manipulators, the script hook, the host's flush, graph events, tick.
QV_EXPORT void QvMainNextFrame();
QV_EXPORT void QvTick();

// Logging. Records of a channel read "[%H:%M:%S.%e] [%n] [%l] %v".

// The print stream: standard output unless redirected.
QV_EXPORT std::ostream& QvPrint();
// The warning stream, for plain lines meant for the user: standard error unless redirected.
QV_EXPORT std::ostream& QvWarning();
// Discards everything written to it.
QV_EXPORT std::ostream& QvDebug();
// Throws std::out_of_range for a channel that does not exist.
QV_EXPORT QvLoggingLevel QvGetLoggingLevel(QvLoggingName name);
// The level of every channel and of the library as a whole; levels above kCritical mean off. Always kSuccess.
QV_EXPORT QvStatus QvSetLoggingLevel(QvLoggingLevel level);
// One channel's level; kFailure when the channel does not exist.
QV_EXPORT QvStatus QvSetLoggingLevel(QvLoggingLevel level, QvLoggingName name);
// The stream that writes into the channel at the level (the kInfo stream for a level outside kTrace..kCritical),
// made first when the channel is missing. Each flush (std::endl, std::flush) makes one record of what was written
// since the previous one. The stream serves one thread at a time.
QV_EXPORT std::ostream& QvLog(QvLoggingLevel level, QvLoggingName name);
// Makes the stream the print stream and the sink of channels made from now on; null means standard output. The
// stream must outlive its use: set null again before freeing it.
QV_EXPORT void QvSetLoggingOutStream(std::ostream* stream);
// Makes the stream the warning stream; null means standard error.
QV_EXPORT void QvSetLoggingErrorStream(std::ostream* stream);

// The caller keeps ownership; QvInit installs its own argument (or a default host) over it. Returns once no wake()
// of the interface it replaces is still running on another thread, so that object may be freed at once; the
// caller must not hold, meanwhile, a lock that the old interface's wake() takes.
QV_EXPORT void QvSetHostInterface(Quorvel::Host::Interface* host);
QV_EXPORT Quorvel::Host::Interface* QvGetHostInterface();

QV_EXPORT QvContextState QvGetContextState();
QV_EXPORT QvStatus QvSetContextState(QvContextState state);
QV_EXPORT QvStatus QvUnsetContextState(QvContextState state);
// kQuorvel after start-up until the "evaluatorHint" option is written.
QV_EXPORT QvEvaluatorHint QvGetEvaluatorHint();
// 0 serial, 1 parallel.
QV_EXPORT std::uint16_t QvGetEvaluationMode();
// The interaction mode; kNoMode before start-up.
QV_EXPORT QvMode QvGetMode();
// Leaves the current mode and enters the new one (setting the current mode again re-enters it). kSuccess once the
// core has started, also when the host refuses its part (that is logged); kFailure, changing nothing, when the core
// is not running and for a value that is neither one of the four modes nor kNoMode (kAnyMode included).
QV_EXPORT QvStatus QvSetMode(QvMode mode);
// Whether the scene's up axis is Z; false with the axes start-up creates.
QV_EXPORT bool QvIsZAxisUp();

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
