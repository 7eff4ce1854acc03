/*
 * Parses a binary FBX document into a tree of records and throws std::runtime_error with the byte
 * offset where the layout breaks. A Reader checks the magic, picks the header width from the
 * version and then walks the tree, with list() and record() calling each other and value()
 * decoding single properties. The offset is handed along by reference, so each of the two leaves
 * it just past what it consumed. Strict mode adds rules on null records, booleans, array encoding
 * and the footer. The lookups return pointers into the finished tree, which must therefore outlive
 * them.
 */
#include "qvtest/fbx_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace QvTest::Fbx {

namespace {

// The text with its two trailing spaces takes 20 bytes, and the escapes bring it to the 23 that
// run() compares. The terminator the compiler adds is left out.
const char kMagic[] = "Kaydara FBX Binary  \0\x1a\0";
const std::uint8_t kFootMagic[16] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                     0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};

// Being noreturn lets value() end its default case without returning anything.
[[noreturn]] void fail(std::size_t at, const std::string& what) {
    throw std::runtime_error("FBX fault at offset " + std::to_string(at) + ": " + what);
}

class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes, bool strict) : d_(bytes), strict_(strict) {}

    File run() {
        if (d_.size() < 27 || std::memcmp(d_.data(), kMagic, 23) != 0)
            fail(0, "no binary FBX magic");
        File file;
        file.version = get<std::uint32_t>(23);
        // Must be set before the first list() call, because headerSize() and word() depend on it.
        // A narrow header is three 4-byte fields and a name length, 13 bytes; a wide one has
        // 8-byte fields, 25 bytes.
        wide_ = file.version >= 7500;
        std::size_t at = 27;
        // Passing root as true exempts this list from the strict ban on empty lists, so a document
        // without top-level records is accepted.
        file.records = list(at, d_.size(), true);
        if (at + 16 > d_.size())
            fail(at, "no footer code");
        // The code is kept as read and not checked, even in strict mode.
        file.footerCode.assign(d_.begin() + static_cast<long>(at), d_.begin() + static_cast<long>(at + 16));
        if (strict_)
            footer(at + 16);
        return file;
    }

private:
    // Copies the bytes out because a value can start at any offset, aligned or not. They are taken
    // in the host's byte order, which fits the little-endian format on little-endian machines.
    template <class T> T get(std::size_t at) const {
        if (at + sizeof(T) > d_.size())
            fail(at, "read past the end");
        T value;
        std::memcpy(&value, d_.data() + at, sizeof(T));
        return value;
    }
    std::size_t headerSize() const { return wide_ ? 25 : 13; }
    std::uint64_t word(std::size_t at) const { return wide_ ? get<std::uint64_t>(at) : get<std::uint32_t>(at); }
    // A real record can't be mistaken for a null one: record() demands an end offset greater than
    // its start, so that field is not zero.
    bool isNull(std::size_t at) const {
        for (std::size_t i = 0; i < headerSize(); ++i)
            if (get<std::uint8_t>(at + i) != 0)
                return false;
        return true;
    }

    // Reads records until a null record, which it consumes; at ends after it.
    std::vector<Record> list(std::size_t& at, std::size_t limit, bool root) {
        std::vector<Record> records;
        while (true) {
            if (at + headerSize() > limit)
                fail(at, "list without a closing null record");
            if (isNull(at)) {
                // A lone null header that fills the rest of a record is handled in record() and
                // does not reach this point. An empty nested list is thus a null header with more
                // bytes behind it.
                if (strict_ && records.empty() && !root)
                    fail(at, "an empty nested list is written");
                // Checked only when the list is complete, since the rule depends on which record
                // is the last.
                if (strict_)
                    nullRule(at, records);
                at += headerSize();
                return records;
            }
            records.push_back(record(at, limit));
        }
    }

    // A record without children is closed by a null record when it holds no values and is not the last of its
    // list, and always when it is an animation stack or layer.
    static void nullRule(std::size_t at, const std::vector<Record>& records) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            // The children's list has already consumed its own closing null record.
            if (!r.children.empty())
                continue;
            const bool animation = r.name == "AnimationStack" || r.name == "AnimationLayer";
            // For two plain records without values, the first needs a null record and the second
            // must not have one. An AnimationLayer needs it in either place.
            const bool expected = (r.values.empty() && i + 1 != records.size()) || animation;
            if (r.nullAfter != expected)
                fail(at, r.name + (expected ? ": null record missing" : ": null record not expected"));
        }
    }

    // Reads the header (end offset, value count, byte length of the values, name length), then the
    // name, the values and any children. The end offset counts from the start of the document, not
    // of the record.
    Record record(std::size_t& at, std::size_t limit) {
        const std::size_t start = at;
        const std::uint64_t end = word(at);
        const std::uint64_t count = word(at + (wide_ ? 8 : 4));
        const std::uint64_t length = word(at + (wide_ ? 16 : 8));
        const std::uint8_t nameLength = get<std::uint8_t>(at + headerSize() - 1);
        // An end beyond the start guarantees that list() moves forward with every record; the
        // limit keeps a child inside its parent.
        if (end <= start || end > limit)
            fail(start, "end offset outside its list");
        Record r;
        std::size_t p = at + headerSize();
        r.name.assign(reinterpret_cast<const char*>(d_.data() + p), nameLength);
        p += nameLength;
        const std::size_t valuesEnd = p + length;
        if (valuesEnd > end)
            fail(start, r.name + ": values run past the record's end");
        for (std::uint64_t i = 0; i < count; ++i)
            p = value(p, valuesEnd, r);
        // The count and the byte length describe the same values, so decoding exactly count of
        // them has to end where the length says.
        if (p != valuesEnd)
            fail(start, r.name + ": property length differs from its values");
        if (p < end) {
            // In a narrow document, exactly 13 zero bytes left over are a closing null record;
            // anything else must be a list of children that ends precisely at the record's end.
            if (p + headerSize() == end && isNull(p)) {
                r.nullAfter = true;
            } else {
                r.children = list(p, end, false);
                if (p != end)
                    fail(start, r.name + ": end offset is not the end of its children");
            }
        }
        at = end;
        return r;
    }

    // Decodes one value at p and returns the offset of the next. One code and one value are
    // appended per call, so r.codes and r.values keep matching indices.
    std::size_t value(std::size_t p, std::size_t limit, Record& r) {
        if (p >= limit)
            fail(p, r.name + ": more values counted than stored");
        const char code = static_cast<char>(get<std::uint8_t>(p++));
        r.codes.push_back(code);
        // Stricter than the check in get(), which only guards the end of the document: a value may
        // not run out of its own record's property block.
        auto need = [&](std::size_t n) {
            if (p + n > limit)
                fail(p, r.name + ": value past its record");
        };
        // Integers of 2, 4 and 8 bytes are all widened to int64, and both float sizes to double,
        // so integer() and number() each have one type to ask for.
        switch (code) {
        case 'Y':
            need(2);
            r.values.emplace_back(std::int64_t{get<std::int16_t>(p)});
            return p + 2;
        case 'C': {
            need(1);
            const std::uint8_t b = get<std::uint8_t>(p);
            if (strict_ && b > 1)
                fail(p, r.name + ": a boolean other than 0 or 1");
            r.values.emplace_back(b != 0);
            return p + 1;
        }
        case 'I':
            need(4);
            r.values.emplace_back(std::int64_t{get<std::int32_t>(p)});
            return p + 4;
        case 'F':
            need(4);
            r.values.emplace_back(double{get<float>(p)});
            return p + 4;
        case 'D':
            need(8);
            r.values.emplace_back(get<double>(p));
            return p + 8;
        case 'L':
            need(8);
            r.values.emplace_back(get<std::int64_t>(p));
            return p + 8;
        case 'S':
        case 'R': {
            need(4);
            const std::uint32_t n = get<std::uint32_t>(p);
            p += 4;
            need(n);
            // Built with an explicit length, so zero bytes inside the text are kept.
            r.values.emplace_back(std::string(reinterpret_cast<const char*>(d_.data() + p), n));
            return p + n;
        }
        case 'i':
        case 'l':
        case 'f':
        case 'd':
        case 'b':
        case 'c': {
            need(12);
            Array a;
            a.code = code;
            a.count = get<std::uint32_t>(p);
            a.encoding = get<std::uint32_t>(p + 4);
            const std::uint32_t bytes = get<std::uint32_t>(p + 8);
            p += 12;
            const std::size_t size = code == 'b' || code == 'c' ? 1 : (code == 'i' || code == 'f') ? 4 : 8;
            // Encoding 1 passes when not strict, but its bytes are kept as stored; decode()
            // refuses such an array later.
            if (a.encoding > 1 || (strict_ && a.encoding != 0))
                fail(p, r.name + ": array encoding " + std::to_string(a.encoding));
            // Three doubles, for example, must come with a byte length of 24. decode() relies on
            // this match.
            if (a.encoding == 0 && bytes != a.count * size)
                fail(p, r.name + ": array byte length is not count times element size");
            need(bytes);
            a.bytes.assign(d_.begin() + static_cast<long>(p), d_.begin() + static_cast<long>(p + bytes));
            r.values.emplace_back(std::move(a));
            return p + bytes;
        }
        default:
            fail(p - 1, r.name + ": unknown type code " + std::to_string(static_cast<int>(code)));
        }
    }

    void footer(std::size_t at) {
        auto zeros = [&](std::size_t from, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                if (get<std::uint8_t>(from + i) != 0)
                    fail(from + i, "footer byte not zero");
        };
        zeros(at, 4);
        at += 4;
        // Gives 1 to 16 bytes, not 0 to 15: from offset 100 it adds 12, and from the already
        // aligned 96 a full 16, both reaching 112.
        const std::size_t padding = 16 - at % 16;
        zeros(at, padding);
        at += padding;
        if (get<std::uint32_t>(at) != 7400)
            fail(at, "footer version");
        zeros(at + 4, 120);
        at += 124;
        // The size comparison comes first, so memcmp runs only when exactly 16 bytes remain.
        if (at + 16 != d_.size() || std::memcmp(d_.data() + at, kFootMagic, 16) != 0)
            fail(at, "footer magic, or bytes after it");
    }

    // Only referenced, so the bytes must outlive the Reader. Names, texts and arrays are copied
    // out, which leaves the returned File independent of them.
    const std::vector<std::uint8_t>& d_;
    bool strict_;
    bool wide_{false};
};

// No conversion takes place: the code has to match exactly. The copy fits because value() has tied
// the byte count of an unencoded array to its element count.
template <class T> std::vector<T> decode(const Array& a, char code) {
    if (a.code != code || a.encoding != 0)
        throw std::runtime_error(std::string("array is not an uncompressed ") + code);
    std::vector<T> out(a.count);
    std::memcpy(out.data(), a.bytes.data(), a.bytes.size());
    return out;
}

} // namespace

std::vector<std::int32_t> Array::i32s() const {
    return decode<std::int32_t>(*this, 'i');
}
std::vector<std::int64_t> Array::i64s() const {
    return decode<std::int64_t>(*this, 'l');
}
std::vector<float> Array::f32s() const {
    return decode<float>(*this, 'f');
}
std::vector<double> Array::f64s() const {
    return decode<double>(*this, 'd');
}

// Looks at direct children only and returns the first match, or null; visit() is the search
// through all depths.
const Record* Record::child(const std::string& childName) const {
    for (const Record& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}
std::vector<const Record*> Record::all(const std::string& childName) const {
    std::vector<const Record*> out;
    for (const Record& c : children)
        if (c.name == childName)
            out.push_back(&c);
    return out;
}
// A missing index and a value of another type both throw. Nothing is converted, so an integer
// property can't be read with number().
std::int64_t Record::integer(std::size_t i) const {
    return std::get<std::int64_t>(values.at(i));
}
double Record::number(std::size_t i) const {
    return std::get<double>(values.at(i));
}
const std::string& Record::text(std::size_t i) const {
    return std::get<std::string>(values.at(i));
}
const Array& Record::array(std::size_t i) const {
    return std::get<Array>(values.at(i));
}

const Record* File::top(const std::string& name) const {
    for (const Record& r : records)
        if (r.name == name)
            return &r;
    return nullptr;
}

File read(const std::vector<std::uint8_t>& bytes, bool strict) {
    return Reader(bytes, strict).run();
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends to out without clearing it, parents before their children. The search goes on below a
// match, so nested records of the same name are found too.
void visit(const std::vector<Record>& records, const std::string& name, std::vector<const Record*>& out) {
    for (const Record& r : records) {
        if (r.name == name)
            out.push_back(&r);
        visit(r.children, name, out);
    }
}

} // namespace QvTest::Fbx
