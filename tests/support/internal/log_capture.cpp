/*
 * Captures log output in the object's own streams while it lives, and puts logging back on
 * destruction.
 */
#include "qvtest/log_capture.h"

#include "foundation/logging.h"

#include <spdlog/spdlog.h>

namespace QvTest {

LogCapture::LogCapture(std::optional<QvLoggingLevel> level) : levelSet_(level.has_value()) {
    Quorvel::setLoggingOutStream(&lines);
    Quorvel::setLoggingErrorStream(&warnings);
    Quorvel::Logging::destroy();
    Quorvel::Logging::init();
    if (level)
        Quorvel::Logging::setLevel(*level);
}

LogCapture::~LogCapture() {
    // Logging is shut down before the streams are unset, mirroring the constructor.
    Quorvel::Logging::destroy();
    Quorvel::setLoggingOutStream(nullptr);
    Quorvel::setLoggingErrorStream(nullptr);
    Quorvel::Logging::init();
    if (levelSet_)
        spdlog::set_level(spdlog::level::info);
}

std::size_t LogCapture::count(std::string_view text) const {
    const std::string all = lines.str();
    std::size_t found = 0;
    // An empty text would match without advancing, and the loop below would not end.
    if (text.empty())
        return found;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++found;
    return found;
}

} // namespace QvTest
