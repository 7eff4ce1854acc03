// Arbitrary bytes through the line editor's input decoder, as a terminal in raw mode sends them: printable bytes,
// UTF-8 sequences whole, broken or stray, control keys, and escape and control sequences of any length. The first
// byte is the terminal's width, so the horizontal scrolling runs at every size (0 included); the rest is typed edit
// after edit, each accepted line joining the history that the following edits step through. A crash, a sanitizer
// report, a result outside the three the editor promises, or a control byte inside an edited line is a finding.
#include "python/line_editing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Quorvel::LineEditor::Read;

class TypedTerminal : public Quorvel::LineEditor::Terminal {
public:
    TypedTerminal(std::string_view keys, std::size_t columns) : keys_(keys), columns_(columns) {}
    Read read(unsigned char& c) override {
        if (keys_.empty())
            return Read::End;
        c = static_cast<unsigned char>(keys_.front());
        keys_.remove_prefix(1);
        return Read::Byte;
    }
    void write(std::string_view) override {}
    std::size_t columns() override { return columns_; }
    void suspend() override {}
    bool typedAll() const { return keys_.empty(); }

private:
    std::string_view keys_;
    std::size_t columns_;
};

// Keys only ever insert printable text, whole or broken UTF-8, blanks for a tab, and what was killed or recalled.
bool editable(const std::string& line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    TypedTerminal terminal(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), data[0]);
    Quorvel::LineEditor::Session session;
    session.history = {"print('first')", "caf\xc3\xa9 = 1"};
    while (!terminal.typedAll()) {
        std::string line = "untouched";
        const int result = Quorvel::LineEditor::editLine(terminal, session, "\x1b[1m>>>\x1b[0m ", line, nullptr);
        if (result < 0 || result > 2 || (result == 2 && !line.empty()) || !editable(line))
            std::abort();
        if (result == 0 && !line.empty())
            session.history.push_back(line);
    }
    return 0;
}
