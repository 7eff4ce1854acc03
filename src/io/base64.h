// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks) of a byte string, for image bytes carried in
// text: the Base64 image output and the scene document's thumbnail. The decoder that the picture widget needs
// belongs here beside it. Any thread; no state.
#pragma once

#include <cstddef>
#include <string>

namespace base64 {

// The empty string for an input whose text length would not fit in a size.
std::string encode(const unsigned char* data, std::size_t length);

} // namespace base64
