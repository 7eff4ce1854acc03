// Named logging channels over spdlog, plus the plain print, warning and debug streams.
//
// Each channel has one logger whose lines read "[%H:%M:%S.%e] [%n] [%l] %v" (local time) and go to the output
// stream that was current when the channel was made. A channel is made by init(), or on first use by get() or
// log(), so logging before start-up and after shut-down never dereferences null. Records are written
// synchronously on the calling thread; every sink of this unit serialises its writes on one process-wide lock, so
// channels may be written from any thread. The per-level channel streams (log()) are std::ostream objects and so
// serve one thread at a time. Warnings are plain text on _QvWarning(), not records.
#pragma once

#include <quorvel/export.h>
#include <quorvel/logging_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <ostream>

namespace spdlog {
class logger;
}

namespace Quorvel::Logging {

inline constexpr const char* kLinePattern = "[%H:%M:%S.%e] [%n] [%l] %v";

// The %n field of a channel's lines; any value outside the enumeration is named "Quorvel".
QV_EXPORT const char* loggerName(QvLoggingName name);

// Makes every channel from kDefault to kRenderer; channels that already exist are left as they are.
QV_EXPORT QvStatus init();
// kFailure, changing nothing, when the channel exists already.
QV_EXPORT QvStatus create(QvLoggingName name);
// The channel's logger, made first when missing. Owned by this unit until destroy().
QV_EXPORT spdlog::logger* get(QvLoggingName name);
// The channel's stream for that level (kInfo's for any level outside kTrace..kCritical); a flush makes one
// record of everything written since the previous flush, one trailing newline removed.
QV_EXPORT std::ostream& log(QvLoggingLevel level, QvLoggingName name);
// The library-wide level (spdlog's global level and default logger) and every existing channel.
QV_EXPORT QvStatus setLevel(QvLoggingLevel level);
// kFailure when the channel does not exist.
QV_EXPORT QvStatus setLevel(QvLoggingLevel level, QvLoggingName name);
// Throws std::out_of_range when the channel does not exist.
QV_EXPORT QvLoggingLevel getLevel(QvLoggingName name);
// Deletes every channel with its streams; spdlog's default logger is left alone.
QV_EXPORT QvStatus destroy();

} // namespace Quorvel::Logging

namespace Quorvel {

// Channels made from now on write to this stream, and spdlog's default logger is replaced by one named "Quorvel"
// on it. Existing channels keep their stream, so a host redirects before start-up. Null means standard output.
// The stream must outlive the channels made on it and the default logger (redirect back to null before freeing it).
QV_EXPORT void setLoggingOutStream(std::ostream* stream);
// Null means standard error.
QV_EXPORT void setLoggingErrorStream(std::ostream* stream);
QV_EXPORT std::ostream& getLoggingOutStream();
QV_EXPORT std::ostream& getLoggingErrorStream();

QV_EXPORT std::ostream& _QvPrint();
QV_EXPORT std::ostream& _QvWarning();
// Debug text is always discarded; writes never fail.
QV_EXPORT std::ostream& _QvDebug();

} // namespace Quorvel
