// Opening a URL with the desktop's opener, detached from the calling process. Only web addresses are handed over:
// the text reaches another program as an argument, where a leading "-" would read as an option and other schemes
// (file:, javascript:, custom handlers) would open local files or run code.
#pragma once

#include <quorvel/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace Quorvel::Host {

// An absolute http or https URL (scheme in any case) with a non-empty host part, made of printable ASCII only: no
// spaces, control characters or bytes above 0x7e.
bool isOpenableUrl(std::string_view url);

// Starts the first program of the list that can be started, in a grandchild of this process, and waits only for
// the child in between, so nothing is left for the caller to reap. Each entry is a program (found through PATH,
// run without a shell) followed by its arguments. kSuccess when the launch went through, even when no program of
// the list exists; kFailure when a fork or the wait failed.
QvStatus launchDetached(const std::vector<std::vector<std::string>>& commands);

} // namespace Quorvel::Host
