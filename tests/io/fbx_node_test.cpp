// The binary FBX container byte for byte: record layout, null records, value codes, array headers, the footer and
// its padding, the refusals of what the format cannot hold, and the two format masks derived again from the
// binary files the format's own SDK wrote (Debian's assimp-testmodels).
#include "io/fbx/fbx_node.h"

#include <qvtest/fbx_reader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Quorvel::FBX;

// Copies through memcpy because the offsets read here, such as 23 and 27, are not multiples of 4.
// The bytes are taken in host order, so the expected numbers hold on a little-endian host. There
// is no bounds check: at + 4 must not pass the end of b.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Copies n bytes from offset at; at + n must stay within b, which callers ensure by asserting the
// size first or by using offsets the layout fixes.
Bytes slice(const Bytes& b, std::size_t at, std::size_t n) {
    return {b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n)};
}

std::string hex(const std::vector<std::uint8_t>& b) {
    std::string out;
    // Two hex digits and the terminating NUL.
    char two[3];
    for (std::uint8_t v : b) {
        std::snprintf(two, sizeof(two), "%02x", v);
        out += two;
    }
    return out;
}

// Single-digit minute and second and a two-digit millisecond make the text form show its zero
// padding: 18:05:09:042.
const DateTime kTime{2026, 12, 28, 18, 5, 9, 42};

TEST(FbxWriter, AnEmptyRootIsHeaderNullRecordAndFooter) {
    const Bytes file = write(Node(""), kTime);
    // 23 magic + 4 version + 13 null record + 16 footer code + 4 zeros + 4 padding + 4 version +
    // 120 zeros + 16 closing magic = 204. It is an ASSERT because the slices below would run past
    // the end of a shorter file.
    ASSERT_EQ(file.size(), 204u);
    EXPECT_EQ(slice(file, 0, 23), Bytes(kHeadMagic.begin(), kHeadMagic.end()));
    EXPECT_EQ(u32(file, 23), 7400u);
    EXPECT_EQ(slice(file, 27, 13), Bytes(13, 0));
    EXPECT_EQ(slice(file, 40, 16), footerCode(kTime));
    EXPECT_EQ(slice(file, 56, 8), Bytes(8, 0)) << "four zeros, then four bytes of padding";
    EXPECT_EQ(u32(file, 64), 7400u);
    EXPECT_EQ(slice(file, 68, 120), Bytes(120, 0));
    EXPECT_EQ(slice(file, 188, 16), Bytes(kFootMagic.begin(), kFootMagic.end()));
    EXPECT_NO_THROW(QvTest::Fbx::read(file));
}

TEST(FbxWriter, ALastRecordWithOneValueTakesItsOwnBytesOnly) {
    Node root("");
    root.add("Version").i32(232);
    const Bytes file = write(root, kTime);
    // End offsets count from the start of the file, not of the record. The record begins at 27 and
    // takes 12 bytes of numbers, 1 of name length, 7 of name and 5 of value, so it ends at 52.
    EXPECT_EQ(u32(file, 27), 27u + 25u) << "end offset";
    EXPECT_EQ(u32(file, 31), 1u) << "property count";
    // The code byte 'I' and its four-byte payload.
    EXPECT_EQ(u32(file, 35), 5u) << "property length";
    EXPECT_EQ(file[39], 7u);
    EXPECT_EQ(std::string(file.begin() + 40, file.begin() + 47), "Version");
    EXPECT_EQ(file[47], 'I');
    EXPECT_EQ(u32(file, 48), 232u);
    EXPECT_EQ(slice(file, 52, 13), Bytes(13, 0)) << "the root list's null record follows at once";
}

TEST(FbxWriter, ValuesCarryTheirCodesAndPayloads) {
    struct Case {
        const char* what;
        Node node;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // The temporary node lives until the end of the full expression, so moving out of the chained
    // call's result into the parameter is valid.
    auto add = [&](const char* what, Node node, Bytes bytes) { cases.push_back({what, std::move(node), bytes}); };
    add("true is the byte 1", std::move(Node("n").boolean(true)), {'C', 0x01});
    add("false", std::move(Node("n").boolean(false)), {'C', 0x00});
    // Even without elements an array keeps its 12-byte header of count, encoding and byte length
    // after the code.
    add("an empty i32 array", std::move(Node("n").i32s({})), {'i', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    add("i16", std::move(Node("n").i16(-2)), {'Y', 0xFE, 0xFF});
    add("i64", std::move(Node("n").i64(-1)), {'L', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    add("f32", std::move(Node("n").f32(1.0f)), {'F', 0x00, 0x00, 0x80, 0x3F});
    add("f64", std::move(Node("n").f64(2.0)), {'D', 0, 0, 0, 0, 0, 0, 0, 0x40});
    add("string", std::move(Node("n").string("ab")), {'S', 2, 0, 0, 0, 'a', 'b'});
    add("raw", std::move(Node("n").raw({7})), {'R', 1, 0, 0, 0, 7});
    // Count 1, encoding 0 for uncompressed data, then 8, the payload's length in bytes rather than
    // in elements.
    add("i64 array", std::move(Node("n").i64s({1})), {'l', 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    add("f32 array", std::move(Node("n").f32s({1.0f})), {'f', 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x80, 0x3F});
    add("f64 array header", std::move(Node("n").f64s({0.0, 0.0})),
        {'d', 2, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    add("two values", std::move(Node("n").i32(1).boolean(false)), {'I', 1, 0, 0, 0, 'C', 0});
    for (const Case& c : cases) {
        // Only the values are compared: neither the record's numbers nor its name belong to
        // propertyBytes.
        EXPECT_EQ(c.node.propertyBytes(), c.bytes) << c.what;
    }
    EXPECT_EQ(Node("n").i32(1).boolean(false).propertyCount(), 2u);
}

TEST(FbxWriter, NullRecordsCloseEmptyRecordsAndEveryAnimationStackOrLayer) {
    Node root("");
    root.add("Empty");
    root.add("Valued").i32(1);
    // The children go in before the next root.add, so this reference is not used once the root's
    // list has grown again.
    Node& parent = root.add("Parent");
    parent.add("AnimationStack").i64(5);
    parent.add("AnimationLayer").i64(6);
    root.add("LastEmpty");
    const Bytes file = write(root, kTime);
    const QvTest::Fbx::File read = QvTest::Fbx::read(file);
    ASSERT_EQ(read.records.size(), 4u);
    EXPECT_TRUE(read.records[0].nullAfter) << "no values, not last";
    EXPECT_FALSE(read.records[1].nullAfter) << "values";
    EXPECT_TRUE(read.records[2].children[0].nullAfter);
    EXPECT_TRUE(read.records[2].children[1].nullAfter) << "last of its list, values, still closed";
    EXPECT_FALSE(read.records[3].nullAfter) << "last of its list";
    // Empty (18 bytes, then its null record) at 27, Valued (24 bytes) after it.
    EXPECT_EQ(u32(file, 27), 27u + 18u + 13u);
    // Valued starts where Empty ended: 13 + 6 for the name + 5 for the value make 24, leaving no
    // room for a null record.
    EXPECT_EQ(u32(file, 58), 58u + 24u);
}

TEST(FbxWriter, PaddingIsAFullSixteenWhenTheLengthIsAlreadyAligned) {
    // The empty string puts the padding at offset 80, a multiple of 16, so a whole 16 bytes
    // follow; "x" moves it to 81 and 15 are enough. Both reach 96.
    for (const auto& [value, padding] : std::vector<std::pair<std::string, std::size_t>>{{"", 16}, {"x", 15}}) {
        Node root("");
        root.add("AB").string(value);
        const Bytes file = write(root, kTime);
        // File header 27, record 20 (13 + two name bytes + string code and length) plus the text,
        // null record 13, footer code 16, four zeros.
        const std::size_t beforePadding = 27 + 20 + value.size() + 13 + 16 + 4;
        EXPECT_EQ(file.size(), beforePadding + padding + 4 + 120 + 16) << value;
        // 140 is what follows the padding: 4 of version, 120 zeros and 16 of magic.
        EXPECT_EQ((file.size() - 140) % 16, 0u);
        EXPECT_EQ(u32(file, beforePadding + padding), 7400u);
    }
}

TEST(FbxWriter, PropertyEntriesWriteTheirStringsThenValues) {
    Node wrapper("");
    Node& copy = wrapper.add("Properties70");
    // A vector entry repeats its name as its type, so text(0) and text(1) agree below.
    propertyVector(copy, "Lcl Translation", {1.0, 2.0, 3.0});
    propertyColor(copy, "AmbientColor", {0.5f, 0.25f, 1.0f, 0.0f});
    propertyInt(copy, "UpAxis", 1);
    propertyTime(copy, "LocalStop", 7);
    const QvTest::Fbx::File file = QvTest::Fbx::read(write(wrapper, kTime));
    const auto& entries = file.records[0].children;
    ASSERT_EQ(entries.size(), 4u);
    const QvTest::Fbx::Record* p = &entries[0];
    EXPECT_EQ(p->codes, "SSSSDDD");
    EXPECT_EQ(p->text(0), "Lcl Translation");
    EXPECT_EQ(p->text(1), "Lcl Translation");
    EXPECT_EQ(p->text(2), "");
    EXPECT_EQ(p->text(3), "A");
    // Indices run on across strings and values, so the first number after four strings is 4.
    EXPECT_EQ(p->number(4), 1.0);
    EXPECT_EQ(p->number(6), 3.0);
    EXPECT_EQ(entries[1].codes, "SSSSDDD") << "alpha is not written";
    EXPECT_EQ(entries[1].text(1), "ColorRGB");
    // 0.25 is exact in both float and double, so widening it keeps the equality exact.
    EXPECT_EQ(entries[1].number(5), 0.25);
    EXPECT_EQ(entries[2].codes, "SSSSI");
    EXPECT_EQ(entries[2].text(2), "Integer");
    EXPECT_EQ(entries[3].codes, "SSSSL");
    EXPECT_EQ(entries[3].text(1), "KTime");
    // The length 10 is explicit because the separator starts with a NUL, at which a plain literal
    // conversion would stop after "hip".
    EXPECT_EQ(nameClass("hip", "Model"), std::string("hip\x00\x01Model", 10));
}

TEST(FbxWriter, WhatTheFormatCannotHoldIsRefused) {
    Node root("");
    // The name length is stored in one byte, so 255 is the longest that fits. Adding a longer name
    // is accepted; write is what throws.
    root.add(std::string(255, 'n'));
    EXPECT_NO_THROW(write(root, kTime));
    root.add(std::string(256, 'n'));
    EXPECT_THROW(write(root, kTime), std::length_error);
    // Calling the check directly tests the 32-bit limit at its exact edge without building a 4 GiB
    // file.
    EXPECT_EQ(fileLength32(0xFFFFFFFFull), 0xFFFFFFFFu);
    EXPECT_THROW(fileLength32(0x100000000ull), std::length_error);
}

TEST(FbxDateTime, TextFormAndItsCodes) {
    EXPECT_EQ(kTime.asString(), "2026-12-28 18:05:09:042");
    EXPECT_EQ(DateTime{}.asString(), "1970-01-01 00:00:00:000");
    EXPECT_EQ(fileId(kTime).size(), 16u);
    EXPECT_NE(fileId(kTime), fileId(DateTime{}));
}

// Reads the layout asString produces; %d takes "042" as decimal 42. Fewer than seven numbers
// throw, so a partly filled time never reaches the codes. Ranges are not checked.
DateTime parse(const std::string& text) {
    DateTime t;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &t.millisecond) != 7)
        throw std::runtime_error("not a creation time: " + text);
    return t;
}

// Each file's creation time alone gives its id and footer code but for the masks; files at different times
// giving one pair of masks is what fixes them.
TEST(FbxMasks, DerivedFromEveryBinaryFileTheFormatsSdkWrote) {
    const std::string folder = "/usr/share/assimp/models/FBX/";
    const std::vector<std::pair<const char*, const char*>> files{
        {"box.fbx", "2017-09-25 13:03:42:782"},
        {"phong_cube.fbx", "1970-01-01 10:00:00:000"},
        {"boxWithCompressedCTypeArray.FBX", "2019-02-05 14:02:19:710"},
        {"boxWithUncompressedCTypeArray.FBX", "2019-02-05 11:58:06:241"},
    };
    // The constants are pinned here because the loop cancels them out: its result speaks for the
    // files, not for the writer's own masks.
    EXPECT_EQ(hex({kFileIdMask.begin(), kFileIdMask.end()}), "18b31aea8624fcc38ec980239725c2ff");
    EXPECT_EQ(hex({kFooterMask.begin(), kFooterMask.end()}), "fabc9b09d0c9e467b176ca821dff1978");
    for (const auto& [name, time] : files) {
        SCOPED_TRACE(name);
        const QvTest::Fbx::File file = QvTest::Fbx::read(QvTest::Fbx::readFile(folder + name), false);
        ASSERT_NE(file.top("Creator"), nullptr);
        // rfind with position 0 can match only at the start, making this a prefix test.
        EXPECT_EQ(file.top("Creator")->text(0).rfind("FBX SDK", 0), 0u);
        ASSERT_NE(file.top("CreationTime"), nullptr);
        // The listed time must be the file's own, or the masks worked out below would be
        // meaningless.
        ASSERT_EQ(file.top("CreationTime")->text(0), time);
        const DateTime created = parse(time);
        const std::string& id = file.top("FileId")->text(0);
        ASSERT_EQ(id.size(), 16u);
        // What the time alone gives is the code with this writer's mask taken out again; the file's own code
        // XORed with that leaves the file's mask.
        const Bytes ownId = fileId(created);
        const Bytes ownFooter = footerCode(created);
        Bytes idMask(16);
        Bytes footerMask(16);
        for (std::size_t i = 0; i < 16; ++i) {
            // With t from the time, m the file's mask and k the writer's, this is (t ^ m) ^ (t ^
            // k) ^ k = m. The inner cast keeps a signed char from being sign-extended.
            idMask[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(id[i]) ^ ownId[i] ^ kFileIdMask[i]);
            footerMask[i] = static_cast<std::uint8_t>(file.footerCode[i] ^ ownFooter[i] ^ kFooterMask[i]);
        }
        EXPECT_EQ(hex(idMask), "18b31aea8624fcc38ec980239725c2ff");
        EXPECT_EQ(hex(footerMask), "fabc9b09d0c9e467b176ca821dff1978");
    }
}

} // namespace
