/*
 * Escapes names for quoted Graphviz strings and turns each outcome of the file replacement into a
 * QvStatus, logging the cause of a failure on the DG channel.
 */
#include "foundation/graph/dot_output.h"

#include "foundation/file_replacement.h"
#include "foundation/logging.h"

#include <spdlog/spdlog.h>

namespace Quorvel::GraphDot {

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The backslash goes in front of the character itself, so a"b becomes a\"b and a\b becomes
        // a\\b.
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

QvStatus writeFile(const std::filesystem::path& path, std::string_view text) {
    const ReplaceOutcome outcome = replaceFile(path.native(), text);
    switch (outcome.result) {
    case ReplaceResult::kReplaced:
        return kSuccess;
    case ReplaceResult::kCannotCreate:
        Logging::get(QvLoggingName::kDG)->error("Could not open {} for writing ({})", path.string(), outcome.reason);
        return kFailure;
    case ReplaceResult::kCannotWrite:
        Logging::get(QvLoggingName::kDG)->error("Could not write {} ({})", path.string(), outcome.reason);
        return kFailure;
    case ReplaceResult::kRefused:
        Logging::get(QvLoggingName::kDG)->error("Did not write {}: {}", path.string(), outcome.reason);
        return kFailure;
    }
    // Reached only when the result matches none of the cases above, and counted as a failure.
    return kFailure;
}

} // namespace Quorvel::GraphDot
