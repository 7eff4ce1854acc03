// What both graph writers share: quoting of names inside Graphviz strings and the checked write of the text.
#pragma once

#include <quorvel/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Quorvel::GraphDot {

// The text with '"' and '\' escaped, so a name cannot end the string it is written into.
std::string escaped(std::string_view text);

// Creates or truncates the file and writes the text; kFailure, with an error line on the DG channel, when the
// file cannot be opened or written.
QvStatus writeFile(const std::filesystem::path& path, std::string_view text);

} // namespace Quorvel::GraphDot
