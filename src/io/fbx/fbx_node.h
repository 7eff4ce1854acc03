// The binary FBX 7400 container: an in-memory tree of node records whose values are encoded when added, and the
// one-pass writer that lays the tree out as a file (header, records with 32-bit end offsets, footer). What goes
// into the tree is the encoder's business. Values are only appended; a tree is built, written once and dropped.
//
// The format cannot hold a record name over 255 bytes, a value or array over 4 GiB, or a file of 4 GiB or more: the
// operations that would need one throw std::length_error instead of writing a length that differs from the bytes.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/values.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quorvel::FBX {

using Bytes = std::vector<std::uint8_t>;

// "Kaydara FBX Binary", two blanks, 0x00 0x1A 0x00.
extern const std::array<std::uint8_t, 23> kHeadMagic;
extern const std::array<std::uint8_t, 16> kFootMagic;
// The two constants the format combines with the creation time into the file id and the footer code.
extern const std::array<std::uint8_t, 16> kFileIdMask;
extern const std::array<std::uint8_t, 16> kFooterMask;
constexpr std::uint32_t kVersion = 7400;

class Node {
public:
    explicit Node(std::string name);

    // The new child, owned by this node, after the existing children.
    Node& add(const std::string& name);

    Node& i16(short value);
    Node& i32(int value);
    Node& i64(std::int64_t value);
    Node& f32(float value);
    Node& f64(double value);
    Node& boolean(bool value);
    Node& string(const std::string& value);
    Node& raw(const Bytes& value);
    Node& i32s(const std::vector<int>& values);
    Node& i64s(const std::vector<std::int64_t>& values);
    Node& f32s(const std::vector<float>& values);
    Node& f64s(const std::vector<double>& values);

    const std::string& name() const { return name_; }
    std::uint32_t propertyCount() const { return propertyCount_; }
    const Bytes& propertyBytes() const { return properties_; }
    // Children are held by pointer so that a reference add() returned stays valid as siblings follow.
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

private:
    void _addValue(char code);
    template <class T> Node& array(char code, const std::vector<T>& values);

    std::string name_;
    std::uint32_t propertyCount_{0};
    Bytes properties_;
    std::vector<std::unique_ptr<Node>> children_;
};

// name, 0x00 0x01, class: the form of FBX object names.
std::string nameClass(const std::string& name, const char* className);

// A "P" child of a Properties70 block holding the four strings; the caller adds the values.
Node& property(Node& block, const std::string& name, const std::string& type, const std::string& label,
               const std::string& flags);
void propertyInt(Node& block, const std::string& name, int value);
void propertyEnum(Node& block, const std::string& name, int value);
void propertyDouble(Node& block, const std::string& name, double value);
void propertyNumber(Node& block, const std::string& name, double value);
void propertyTime(Node& block, const std::string& name, std::int64_t value);
// Red, green and blue widened to double; alpha is not written.
void propertyColor(Node& block, const std::string& name, const QvColor& value);
void propertyVector(Node& block, const std::string& name, const Math::Vector3<double>& value);
void propertyObject(Node& block, const std::string& name);
void propertyString(Node& block, const std::string& name, const std::string& value);

struct DateTime {
    int year{1970};
    int month{1};
    int day{1};
    int hour{0};
    int minute{0};
    int second{0};
    int millisecond{0};

    // "YYYY-MM-DD hh:mm:ss:mmm", a colon before the milliseconds.
    std::string asString() const;
};

// The file id of a document created at that time; the same time must be given to write().
Bytes fileId(const DateTime& created);
// The code the file's footer carries for that time.
Bytes footerCode(const DateTime& created);

// The whole file: the root's children (the root's own name and values are not written), then the footer.
Bytes write(const Node& root, const DateTime& created);

// An absolute offset or length as the file stores it; throws std::length_error from 2^32 on.
std::uint32_t fileLength32(std::size_t length);

} // namespace Quorvel::FBX
