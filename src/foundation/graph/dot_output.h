// What both graph writers share: quoting of names inside Graphviz strings and the checked write of the text.
#pragma once

#include <quorvel/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Quorvel::GraphDot {

// The text with '"' and '\' escaped, so a name cannot end the string it is written into.
std::string escaped(std::string_view text);

// Replaces the file's contents through the atomic file replacement, so a failed write leaves the old file whole,
// a FIFO never blocks the writer and a symbolic link keeps pointing at the file it names. kFailure, with an error
// line on the DG channel, when the file cannot be written, when the path holds a NUL byte and when the target is
// not a regular file (a device, FIFO, socket or folder); nothing is touched then.
QvStatus writeFile(const std::filesystem::path& path, std::string_view text);

} // namespace Quorvel::GraphDot
