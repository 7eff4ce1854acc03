// Arbitrary bytes through the template parser, as the merged template text of an entity's kind. The parser may
// refuse the text with kFailure or throw std::runtime_error for a malformed definition; either way the entity must
// be left without a property block. On kSuccess the block must hold each declared name once. Anything else, a crash
// or a sanitizer report, is a finding.
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/properties/property_block.h"
#include "scene/properties/template_parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

[[noreturn]] void finding() {
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullBuffer nullBuffer;
    static std::ostream warnings(&nullBuffer);
    static const bool quiet = [] {
        Quorvel::setLoggingErrorStream(&warnings);
        Quorvel::setLoggingOutStream(&warnings);
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QvEntity entity = QvRegistry.create();
    bool parsed = false;
    try {
        parsed = Quorvel::Properties::parseTemplate(text, "qvFuzz.json", entity) == kSuccess;
    } catch (const std::runtime_error&) {
    }
    const QvPropertyBlock* block = QvRegistry.try_get<QvPropertyBlock>(entity);
    if (parsed != (block != nullptr))
        finding();
    if (block != nullptr) {
        std::set<std::string> names;
        for (const auto& property : block->properties())
            if (!names.insert(property->name).second || property->entity != entity)
                finding();
    }
    QvRegistry.destroy(entity);
    return 0;
}
