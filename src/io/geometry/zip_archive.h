// Reading one member of a zip archive held in memory (stored or DEFLATE members), for the embedded assets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorvel::Geometry {

// A member larger than this is refused rather than inflated: no built-in asset comes near it, and an archive that
// claims more would exhaust memory.
inline constexpr std::size_t kMaximumZipMemberBytes = std::size_t{256} << 20;

// The uncompressed bytes of `member` of the archive in `bytes`, which are only read, never copied or kept.
// `archiveName` names the archive in the errors. Throws std::runtime_error "<archiveName>: <the reader's error>"
// when the bytes are not a readable archive, "<archiveName> has no member <member>" for a missing member, and
// "<archiveName>: <member> is larger than 256 MiB" for an oversized one.
std::string readZipMember(std::string_view bytes, std::string_view archiveName, std::string_view member);

} // namespace Quorvel::Geometry
