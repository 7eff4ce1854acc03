// The default message and URL operations.
#include "scene/host/host.h"
#include "scene/host/url_opener.h"
#include "foundation/logging.h"

#include <spdlog/spdlog.h>

namespace Quorvel::Host {

void Interface::message(const std::string& message, QvLoggingLevel level) {
    const auto value = static_cast<std::uint16_t>(level);
    const auto spdLevel = value <= static_cast<std::uint16_t>(QvLoggingLevel::kCritical)
                              ? static_cast<spdlog::level::level_enum>(value)
                              : spdlog::level::info;
    // Passed as the message itself, never as a format: braces in the text are logged as written.
    Logging::get(QvLoggingName::kHost)->log(spdLevel, spdlog::string_view_t(message));
}

QvStatus Interface::openUrl(const std::string& url) const {
    if (!isOpenableUrl(url)) {
        Logging::get(QvLoggingName::kHost)->warn("URL not opened: only http and https URLs with a host are opened");
        return kFailure;
    }
    return launchDetached({{"xdg-open", url}, {"gio", "open", url}, {"gnome-open", url}, {"kde-open", url}});
}

} // namespace Quorvel::Host
