/*
 * Builds a tree of named records and turns it into the bytes of a binary FBX 7400 document. Each
 * Node encodes its values into a byte buffer as they are added, so the order of the calls is the
 * order in the file. The property helpers add the typed P records on top of that. At the end,
 * write puts the magic and version first, lets writeChildren lay out the tree with its offsets,
 * and closes with a footer derived from the creation time.
 */
#include "io/fbx/fbx_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace Quorvel::FBX {

const std::array<std::uint8_t, 23> kHeadMagic{'K', 'a', 'y', 'd', 'a', 'r', 'a', ' ', 'F',  'B',  'X', ' ',
                                              'B', 'i', 'n', 'a', 'r', 'y', ' ', ' ', 0x00, 0x1A, 0x00};
const std::array<std::uint8_t, 16> kFootMagic{0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                              0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};
// Derived from files the format's own SDK wrote, each at a different creation time (tests/io/fbx_node_test.cpp
// repeats the derivation): their file ids and footer codes XORed with what the creation time alone gives.
const std::array<std::uint8_t, 16> kFileIdMask{0x18, 0xB3, 0x1A, 0xEA, 0x86, 0x24, 0xFC, 0xC3,
                                               0x8E, 0xC9, 0x80, 0x23, 0x97, 0x25, 0xC2, 0xFF};
const std::array<std::uint8_t, 16> kFooterMask{0xFA, 0xBC, 0x9B, 0x09, 0xD0, 0xC9, 0xE4, 0x67,
                                               0xB1, 0x76, 0xCA, 0x82, 0x1D, 0xFF, 0x19, 0x78};

namespace {

// The size of a record header with everything zero: three 32-bit fields and the one-byte name
// length. Such a record ends a list of children.
constexpr std::size_t kNullRecord = 13;

// Copies the value in the machine's own byte order. Binary FBX is little-endian, so this relies on
// a little-endian host.
template <class T> void append(Bytes& out, T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void appendBytes(Bytes& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Overwrites four bytes that must already be there. The place is an index because the buffer may
// have moved since it was noted.
void patch32(Bytes& out, std::size_t at, std::uint32_t value) {
    std::memcpy(out.data() + at, &value, sizeof(value));
}

// The creation time's characters in the order both codes take them.
std::array<std::uint8_t, 16> timeBytes(const DateTime& created) {
    // Seconds, month, hour, day, the first two millisecond digits, year, minutes. The third
    // millisecond digit is not used, so 120 ms and 129 ms give the same codes.
    static constexpr std::array<int, 16> kPositions{17, 18, 5, 6, 11, 12, 8, 9, 20, 21, 0, 1, 2, 3, 14, 15};
    std::string text = created.asString();
    // A field out of its range widens the text; the codes read the positions of the usual form regardless.
    text.resize(std::max<std::size_t>(text.size(), 23), '\0');
    std::array<std::uint8_t, 16> b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(kPositions[i])]);
    return b;
}

// Writes each record as header, name, properties and nested list, then one null record to end this
// list. End offsets count from the start of the file, so the buffer must already hold the magic
// and version.
void writeChildren(Bytes& out, const std::vector<std::unique_ptr<Node>>& children) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Node& node = *children[i];
        // The header stores the name's length in a single byte.
        if (node.name().size() > 255)
            throw std::length_error("FBX record name longer than 255 bytes: " + node.name().substr(0, 32) + "...");
        const std::size_t start = out.size();
        // Holds the place of the end offset, which is unknown until the properties and all nested
        // records are written.
        append<std::uint32_t>(out, 0);
        append<std::uint32_t>(out, node.propertyCount());
        append<std::uint32_t>(out, fileLength32(node.propertyBytes().size()));
        out.push_back(static_cast<std::uint8_t>(node.name().size()));
        appendBytes(out, node.name().data(), node.name().size());
        appendBytes(out, node.propertyBytes().data(), node.propertyBytes().size());
        if (!node.children().empty()) {
            writeChildren(out, node.children());
        } else {
            const bool last = i + 1 == children.size();
            const bool animation = node.name() == "AnimationStack" || node.name() == "AnimationLayer";
            // A childless record normally ends right after its properties. It gets a null record
            // if it has no properties and is not the last of its list, and animation stacks and
            // layers get one in any case.
            if ((node.propertyBytes().empty() && !last) || animation)
                out.insert(out.end(), kNullRecord, 0);
        }
        // For a first record at byte 27 with a 3-byte name, no properties and a sibling after it,
        // the end is 27 + 13 + 3 + 13 = 56.
        patch32(out, start, fileLength32(out.size()));
    }
    out.insert(out.end(), kNullRecord, 0);
}

void checkLength(std::size_t length) {
    (void)fileLength32(length);
}

} // namespace

// Used for counts, lengths and offsets alike, so that a value too large for its field throws and
// is never cut to 32 bits.
std::uint32_t fileLength32(std::size_t length) {
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("FBX file too large: binary FBX 7400 holds offsets and lengths below 4 GiB");
    return static_cast<std::uint32_t>(length);
}

Node::Node(std::string name) : name_(std::move(name)) {}

// The returned reference stays good while more children are added, because the vector holds
// pointers and only those move.
Node& Node::add(const std::string& name) {
    children_.push_back(std::make_unique<Node>(name));
    return *children_.back();
}

// Must come before the value's own bytes: it writes the type code a reader needs first and keeps
// the count in step with the buffer.
void Node::_addValue(char code) {
    ++propertyCount_;
    properties_.push_back(static_cast<std::uint8_t>(code));
}

Node& Node::i16(short value) {
    _addValue('Y');
    append<std::int16_t>(properties_, value);
    return *this;
}
Node& Node::i32(int value) {
    _addValue('I');
    append<std::int32_t>(properties_, value);
    return *this;
}
Node& Node::i64(std::int64_t value) {
    _addValue('L');
    append<std::int64_t>(properties_, value);
    return *this;
}
Node& Node::f32(float value) {
    _addValue('F');
    append<float>(properties_, value);
    return *this;
}
Node& Node::f64(double value) {
    _addValue('D');
    append<double>(properties_, value);
    return *this;
}
Node& Node::boolean(bool value) {
    _addValue('C');
    properties_.push_back(value ? 1 : 0);
    return *this;
}
Node& Node::string(const std::string& value) {
    // Checked before anything is appended, so a refused value leaves the record unchanged.
    const std::uint32_t length = fileLength32(value.size());
    _addValue('S');
    append<std::uint32_t>(properties_, length);
    appendBytes(properties_, value.data(), value.size());
    return *this;
}
Node& Node::raw(const Bytes& value) {
    const std::uint32_t length = fileLength32(value.size());
    _addValue('R');
    append<std::uint32_t>(properties_, length);
    appendBytes(properties_, value.data(), value.size());
    return *this;
}

// Writes the code, element count, encoding, byte length and the plain elements. Three doubles take
// 13 + 24 = 37 bytes, and an empty array just the 13. Both length checks come before the first
// change to the buffer.
template <class T> Node& Node::array(char code, const std::vector<T>& values) {
    const std::uint32_t count = fileLength32(values.size());
    const std::size_t bytes = values.size() * sizeof(T);
    const std::uint32_t length = fileLength32(bytes);
    checkLength(properties_.size() + 13 + bytes);
    properties_.reserve(properties_.size() + 13 + bytes);
    _addValue(code);
    append<std::uint32_t>(properties_, count);
    // Encoding 0 says the elements are not compressed, so the length that follows is their plain
    // size.
    append<std::uint32_t>(properties_, 0);
    append<std::uint32_t>(properties_, length);
    appendBytes(properties_, values.data(), bytes);
    return *this;
}

Node& Node::i32s(const std::vector<int>& values) {
    return array('i', values);
}
Node& Node::i64s(const std::vector<std::int64_t>& values) {
    return array('l', values);
}
Node& Node::f32s(const std::vector<float>& values) {
    return array('f', values);
}
Node& Node::f64s(const std::vector<double>& values) {
    return array('d', values);
}

std::string nameClass(const std::string& name, const char* className) {
    std::string result = name;
    // "arm" with class "Model" becomes 10 bytes, with a 0 and a 1 between the two. The zero
    // survives because Node::string writes by size and does not stop at a terminator.
    result.push_back('\x00');
    result.push_back('\x01');
    result += className;
    return result;
}

// Returns the new P record with its four leading strings, and the caller appends the value after
// them.
Node& property(Node& block, const std::string& name, const std::string& type, const std::string& label,
               const std::string& flags) {
    return block.add("P").string(name).string(type).string(label).string(flags);
}

void propertyInt(Node& block, const std::string& name, int value) {
    property(block, name, "int", "Integer", "").i32(value);
}
void propertyEnum(Node& block, const std::string& name, int value) {
    property(block, name, "enum", "", "").i32(value);
}
void propertyDouble(Node& block, const std::string& name, double value) {
    property(block, name, "double", "Number", "").f64(value);
}
// Unlike propertyDouble, this carries the A flag, which marks the property as animatable.
void propertyNumber(Node& block, const std::string& name, double value) {
    property(block, name, "Number", "", "A").f64(value);
}
void propertyTime(Node& block, const std::string& name, std::int64_t value) {
    property(block, name, "KTime", "Time", "").i64(value);
}
void propertyColor(Node& block, const std::string& name, const QvColor& value) {
    property(block, name, "ColorRGB", "Color", "")
        .f64(static_cast<double>(value.r))
        .f64(static_cast<double>(value.g))
        .f64(static_cast<double>(value.b));
}
// The name is given as the type too, as FBX does for transform properties such as "Lcl
// Translation".
void propertyVector(Node& block, const std::string& name, const Math::Vector3<double>& value) {
    property(block, name, name, "", "A").f64(value[0]).f64(value[1]).f64(value[2]);
}
void propertyObject(Node& block, const std::string& name) {
    property(block, name, "object", "", "");
}
void propertyString(Node& block, const std::string& name, const std::string& value) {
    property(block, name, "KString", "", "").string(value);
}

std::string DateTime::asString() const {
    char text[96];
    // Even seven fields of 11 characters with 6 separators need only 83, so the text fits the
    // buffer. The usual form has 23 characters, below the cut at 31.
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d:%03d", year, month, day, hour, minute, second,
                  millisecond);
    return std::string(text).substr(0, 31);
}

Bytes fileId(const DateTime& created) {
    const std::array<std::uint8_t, 16> b = timeBytes(created);
    Bytes id(16);
    std::uint8_t running = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        // A running XOR, so a character affects its own byte and all later ones: 0x30 followed by
        // 0x39 gives 0x30, then 0x09.
        running = static_cast<std::uint8_t>(i == 0 ? b[0] : running ^ b[i]);
        id[i] = static_cast<std::uint8_t>(running ^ kFileIdMask[i]);
    }
    return id;
}

Bytes footerCode(const DateTime& created) {
    const std::array<std::uint8_t, 16> b = timeBytes(created);
    std::array<std::uint8_t, 16> d{};
    for (std::size_t i = 0; i < 16; ++i)
        d[i] = static_cast<std::uint8_t>(i < 2 ? b[i] : d[i - 2] ^ b[i]);
    Bytes code(16);
    std::uint8_t running = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        // This equals d[i - 2], or 0 for the first two. So the first two bytes of the code are the
        // mask alone, and the minutes, in b[14] and b[15], have no effect on the footer.
        const auto e = static_cast<std::uint8_t>(d[i] ^ b[i]);
        running = static_cast<std::uint8_t>(i == 0 ? e : running ^ e);
        code[i] = static_cast<std::uint8_t>(running ^ kFooterMask[i]);
    }
    return code;
}

Bytes write(const Node& root, const DateTime& created) {
    Bytes out;
    appendBytes(out, kHeadMagic.data(), kHeadMagic.size());
    append<std::uint32_t>(out, kVersion);
    writeChildren(out, root.children());
    const Bytes footer = footerCode(created);
    appendBytes(out, footer.data(), footer.size());
    append<std::uint32_t>(out, 0);
    // Adds 1 to 16 zeros, never none: a size of 100 grows to 112, and 112 grows to 128.
    out.insert(out.end(), 16 - out.size() % 16, 0);
    append<std::uint32_t>(out, kVersion);
    out.insert(out.end(), 120, 0);
    appendBytes(out, kFootMagic.data(), kFootMagic.size());
    // The records were checked as their offsets were patched; this covers the footer added since.
    checkLength(out.size());
    return out;
}

} // namespace Quorvel::FBX
