// Arbitrary bytes through the template merge. The input is cut at the first two "\xff\xff" marks (a sequence that no
// UTF-8 text holds) into the requested template, the base template and one referenced template, so that every file
// the merge reads can be malformed. The merge may refuse its input with std::runtime_error; anything else, a crash or
// a sanitizer report, is a finding.
#include "io/templates/template_merge.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

constexpr std::string_view kMark = "\xff\xff";
constexpr std::string_view kDefaultBase =
    R"({"schema":"qvArchetypeSchema-1.0","panels":{"General":[]},"properties":{"enabled":{"type":"Boolean"}}})";

std::string_view cut(std::string_view& rest) {
    const std::size_t mark = rest.find(kMark);
    const std::string_view head = rest.substr(0, mark);
    rest = mark == std::string_view::npos ? std::string_view{} : rest.substr(mark + kMark.size());
    return head;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullBuffer nullBuffer;
    static std::ostream warnings(&nullBuffer);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const bool hasBase = rest.find(kMark) != std::string_view::npos;
    const std::string requested(cut(rest));
    const std::string base = hasBase ? std::string(cut(rest)) : std::string(kDefaultBase);
    const std::string referenced(rest);

    auto source = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "qvFuzz.json")
            return requested;
        if (name == "qvArchetype.json")
            return base;
        if (name == "qvRef.json" || name == "qvGravityModule.json")
            return referenced;
        return std::nullopt;
    };
    try {
        Quorvel::Resources::mergeArchetypeTemplate("qvFuzz.json", source, warnings);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
