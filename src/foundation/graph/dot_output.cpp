#include "foundation/graph/dot_output.h"

#include "foundation/logging.h"

#include <spdlog/spdlog.h>

#include <fstream>

namespace Quorvel::GraphDot {

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

QvStatus writeFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        Logging::get(QvLoggingName::kDG)->error("Could not open {} for writing", path.string());
        return kFailure;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
        Logging::get(QvLoggingName::kDG)->error("Could not write {}", path.string());
        return kFailure;
    }
    return kSuccess;
}

} // namespace Quorvel::GraphDot
