// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks) of a byte string, for image bytes carried in
// text: the Base64 image output and the scene document's thumbnail; and its permissive decoder for the picture
// widget. Any thread; no state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace base64 {

// The empty string for an input whose text length would not fit in a size.
std::string encode(const unsigned char* data, std::size_t length);

// Never fails. Both the standard and the URL-safe alphabet decode ("+", "-" and "." as 62; "/", "," and "_" as 63).
// Carriage returns and line feeds are skipped, so wrapped text decodes like the same text on one line; any other
// character outside the alphabet, "=" inside the text included, counts as 0. The text is taken as padded when its
// significant length is no multiple of four or it ends in "=": its last group then gives one byte, or two when its
// third character is there and no "=". A last group of a single character gives one byte, the missing one read as 0.
std::vector<unsigned char> decode(const void* text, std::size_t length);

} // namespace base64
