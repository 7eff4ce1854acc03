// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks) of a byte string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvel::Render {

std::string encodeBase64(std::string_view bytes);
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

} // namespace Quorvel::Render
