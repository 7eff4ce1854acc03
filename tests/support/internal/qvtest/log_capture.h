// The core's logging captured for one test: every channel and spdlog's default logger write to `lines`, the
// warning stream to `warnings`. The channels are made afresh on entry, at the given level (trace unless told;
// std::nullopt leaves the levels alone). On exit they are made again on standard output, and a level that was set
// goes back to info, as start-up leaves it.
#pragma once

#include <quorvel/logging_types.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace QvTest {

class LogCapture {
public:
    explicit LogCapture(std::optional<QvLoggingLevel> level = QvLoggingLevel::kTrace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool logged(std::string_view text) const { return lines.str().find(text) != std::string::npos; }
    // How often the text appears in the lines, counting only occurrences that do not overlap.
    std::size_t count(std::string_view text) const;
    void clear() {
        lines.str({});
        warnings.str({});
    }

    std::ostringstream lines;
    std::ostringstream warnings;

private:
    bool levelSet_;
};

} // namespace QvTest
