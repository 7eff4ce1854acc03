// A structural reader of binary FBX files for the tests, written apart from the exporter: it walks every record by
// its end offset and checks what a reader relies on (end offsets, property lengths, type codes, array headers,
// null records, the footer), then hands back the tree with its values decoded. Version 7400 files use 32-bit
// record headers and 7500 ones 64-bit; compressed arrays are kept as their raw bytes.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace QvTest::Fbx {

struct Array {
    char code{};
    std::uint32_t count{0};
    std::uint32_t encoding{0};
    std::vector<std::uint8_t> bytes;

    std::vector<std::int32_t> i32s() const;
    std::vector<std::int64_t> i64s() const;
    std::vector<float> f32s() const;
    std::vector<double> f64s() const;
};

using Value = std::variant<std::int64_t, double, bool, std::string, Array>;

struct Record {
    std::string name;
    // The type code of each value, in order.
    std::string codes;
    std::vector<Value> values;
    std::vector<Record> children;
    // Whether a null record closed a record without children.
    bool nullAfter{false};

    const Record* child(const std::string& childName) const;
    std::vector<const Record*> all(const std::string& childName) const;
    std::int64_t integer(std::size_t i) const;
    double number(std::size_t i) const;
    const std::string& text(std::size_t i) const;
    const Array& array(std::size_t i) const;
};

struct File {
    std::uint32_t version{0};
    std::vector<Record> records;
    // The 16 bytes after the root list's null record.
    std::vector<std::uint8_t> footerCode;
    const Record* top(const std::string& name) const;
};

// Throws std::runtime_error naming the offset of the first fault. strict also holds the null-record rules of this
// engine's writer and the exact footer layout of version 7400, and fails on trailing bytes.
File read(const std::vector<std::uint8_t>& bytes, bool strict = true);
std::vector<std::uint8_t> readFile(const std::string& path);

// Every record of the tree, depth first, with a name.
void visit(const std::vector<Record>& records, const std::string& name, std::vector<const Record*>& out);

} // namespace QvTest::Fbx
