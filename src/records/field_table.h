// The vocabulary of the field tables: one row per field of a component, naming it once with the member that holds
// it, whether the scene document writes it and how it spells the value, whether the Python views show it, the kind's
// attribute a host read takes it from with the property type and the rule that bring the value in, and its rank in
// each of the component's sequences. The scene document and the Python views take the rows in the table's order, as
// does the read of a kind that reads its table in one pass; a read sequence (and the animation section's frozen
// records) takes its rows in the order of their ranks, since each reader's order is fixed and differs from the
// document's. Data only: the walkers live with the work (io/document_fields.h, archetypes/field_reads.h,
// python/module/field_properties.h).
#pragma once

#include <quorvel/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

namespace Quorvel::Fields {

// How a host read brings the attribute's value into the field. A refused value keeps what the field holds, with
// one warning per entity and attribute.
enum class Take : std::uint8_t {
    // Not read.
    kNone,
    // As the getter of the property type gives it, converted to the field's type; nothing refused.
    kAsIs,
    // An Enum: set when it is not 0.
    kFlag,
    // An Enum widened to the field; 0 gives 1.
    kNonZero,
    // An Integer: 0 or less gives 1; above the most, when there is one, the most (refused).
    kCount,
    // An Integer: negative gives 0.
    kNonNegative,
    // An Integer compared unsigned, so negative counts as the largest, and at most the most.
    kWrapped,
    // A Scalar that single precision holds, then at least the least.
    kFinite,
    // A length, or three, within the largest length.
    kLength,
    // A stiffness, damping or density within the largest gain, then at least the least.
    kGain,
    // At least the least (which a value that is not a number gives too); above the most, the most (refused).
    kClamped,
    // 0..1; a value that is not a number gives 0.
    kUnit,
    // A Scalar held to least..most; a value that is not a number passes.
    kRange,
    // A Scalar 0..1 into the colour field's alpha.
    kAlpha,
    // Three lengths in scene units, held times the scene's centimetres per unit.
    kUnitScaled,
    // A matrix that is a pose.
    kPose,
    // No read: the field is set to the row's fixed value.
    kFixed,
};

// The document's text of each stored value of an enumeration, and the text of every other value.
struct Text {
    std::int16_t value;
    const char* text;
};

struct Texts {
    std::array<Text, 12> texts;
    const char* otherwise;

    constexpr const char* of(std::int16_t value) const {
        for (const Text& t : texts)
            if (t.text != nullptr && t.value == value)
                return t.text;
        return otherwise;
    }
};

// Up to this many read sequences per table; each table names its own.
inline constexpr std::size_t kSequences = 4;

template <class Record, class Value> struct Field {
    using RecordType = Record;
    using ValueType = Value;

    // The document's key and the Python property.
    const char* name;
    Value Record::*member;
    bool written{false};
    bool shown{false};
    // The document spells the value as a text of these. Flags say which pointers are set: a sanitizer's build does
    // not compare a pointer in a constant expression.
    bool spelledAsText{false};
    const Texts* texts{nullptr};
    // The document spells the Euler angles (x applied first) as a quaternion.
    bool quaternion{false};
    // The kind's attribute, its property type and the rule of its read.
    bool renamed{false};
    const char* attribute{nullptr};
    QvPropertyType type{QvPropertyType::kInvalid};
    Take take{Take::kNone};
    double least{-std::numeric_limits<double>::infinity()};
    double most{std::numeric_limits<double>::infinity()};
    double fixed{0.0};
    // Read only while this field of the record being read is set.
    bool gated{false};
    bool Record::*when{nullptr};
    // The rank in each read sequence; 0 is not in it.
    std::array<std::uint8_t, kSequences> ranks{};

    constexpr Field document() const {
        Field f = *this;
        f.written = true;
        return f;
    }
    constexpr Field spelled(const Texts& spelling) const {
        Field f = document();
        f.spelledAsText = true;
        f.texts = &spelling;
        return f;
    }
    constexpr Field asQuaternion() const {
        Field f = document();
        f.quaternion = true;
        return f;
    }
    constexpr Field python() const {
        Field f = *this;
        f.shown = true;
        return f;
    }
    // Read by the rule from the attribute of the field's name, unless from names another.
    constexpr Field read(QvPropertyType propertyType, Take rule) const {
        Field f = *this;
        f.attribute = renamed ? attribute : name;
        f.type = propertyType;
        f.take = rule;
        return f;
    }
    constexpr Field from(const char* property) const {
        Field f = *this;
        f.renamed = true;
        f.attribute = property;
        return f;
    }
    constexpr Field plain(QvPropertyType propertyType) const { return read(propertyType, Take::kAsIs); }
    constexpr Field boolean() const { return read(QvPropertyType::kBoolean, Take::kAsIs); }
    constexpr Field integer() const { return read(QvPropertyType::kInteger, Take::kAsIs); }
    constexpr Field enumeration() const { return read(QvPropertyType::kEnum, Take::kAsIs); }
    constexpr Field color() const { return read(QvPropertyType::kColor, Take::kAsIs); }
    constexpr Field count(double largest = std::numeric_limits<double>::infinity()) const {
        return read(QvPropertyType::kInteger, Take::kCount).bounded(least, largest);
    }
    constexpr Field finite(double smallest = -std::numeric_limits<double>::infinity()) const {
        return read(QvPropertyType::kScalar, Take::kFinite).bounded(smallest, most);
    }
    constexpr Field length(QvPropertyType propertyType) const { return read(propertyType, Take::kLength); }
    constexpr Field gain(double smallest = -std::numeric_limits<double>::infinity()) const {
        return read(QvPropertyType::kScalar, Take::kGain).bounded(smallest, most);
    }
    constexpr Field clamped(double smallest, double largest) const {
        return read(QvPropertyType::kScalar, Take::kClamped).bounded(smallest, largest);
    }
    constexpr Field set(double value) const {
        Field f = *this;
        f.take = Take::kFixed;
        f.fixed = value;
        return f;
    }
    constexpr Field bounded(double smallest, double largest) const {
        Field f = *this;
        f.least = smallest;
        f.most = largest;
        return f;
    }
    constexpr Field onlyWhen(bool Record::*flag) const {
        Field f = *this;
        f.gated = true;
        f.when = flag;
        return f;
    }
    template <class Sequence> constexpr Field at(Sequence sequence, std::uint8_t rank) const {
        Field f = *this;
        f.ranks[static_cast<std::size_t>(sequence)] = rank;
        return f;
    }
};

template <class Record, class Value> constexpr Field<Record, Value> field(const char* name, Value Record::*member) {
    return Field<Record, Value>{name, member};
}

// A member the document writes with the same value for every record.
template <class Value> struct Constant {
    const char* name;
    Value value;
    bool written{true};
    bool shown{false};
    std::array<std::uint8_t, kSequences> ranks{};
};

template <class Value> constexpr Constant<Value> constant(const char* name, Value value) {
    return Constant<Value>{name, value};
}

// The rows of a sequence by their places in the table, in the order of their ranks; two rows of one rank are a
// mistake the compiler reports.
template <const auto& Table, std::size_t Sequence> constexpr auto sequenceOrder() {
    constexpr std::size_t kRows = std::tuple_size_v<std::remove_cvref_t<decltype(Table)>>;
    constexpr std::array<std::uint8_t, kRows> kRanks = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::uint8_t, kRows>{std::get<I>(Table).ranks[Sequence]...};
    }
    (std::make_index_sequence<kRows>{});
    constexpr std::size_t kCount = [](const std::array<std::uint8_t, kRows>& ranks) {
        std::size_t count = 0;
        for (std::uint8_t rank : ranks)
            count += rank != 0 ? 1 : 0;
        return count;
    }(kRanks);
    constexpr bool kUnique = [](const std::array<std::uint8_t, kRows>& ranks) {
        for (std::size_t i = 0; i < ranks.size(); ++i)
            for (std::size_t j = i + 1; j < ranks.size(); ++j)
                if (ranks[i] != 0 && ranks[i] == ranks[j])
                    return false;
        return true;
    }(kRanks);
    static_assert(kUnique, "two rows share a rank in one sequence");
    std::array<std::size_t, kCount> order{};
    std::size_t next = 0;
    for (std::size_t rank = 1; rank <= 255 && next < kCount; ++rank)
        for (std::size_t i = 0; i < kRows; ++i)
            if (kRanks[i] == rank)
                order[next++] = i;
    return order;
}

template <const auto& Table, std::size_t Sequence>
inline constexpr auto kSequenceOrder = sequenceOrder<Table, Sequence>();

// fn(std::integral_constant<std::size_t, I>, row) for every row of the table, in the table's order.
template <const auto& Table, class Fn> constexpr void forEachRow(Fn&& fn) {
    constexpr std::size_t kRows = std::tuple_size_v<std::remove_cvref_t<decltype(Table)>>;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (fn(std::integral_constant<std::size_t, I>{}, std::get<I>(Table)), ...);
    }
    (std::make_index_sequence<kRows>{});
}

// The same for the rows of a sequence, in the order of their ranks.
template <const auto& Table, auto Sequence, class Fn> constexpr void forEachInSequence(Fn&& fn) {
    constexpr const auto& kOrder = kSequenceOrder<Table, static_cast<std::size_t>(Sequence)>;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        constexpr const auto& kOrderOf = kSequenceOrder<Table, static_cast<std::size_t>(Sequence)>;
        (fn(std::integral_constant<std::size_t, kOrderOf[K]>{}, std::get<kOrderOf[K]>(Table)), ...);
    }
    (std::make_index_sequence<kOrder.size()>{});
}

} // namespace Quorvel::Fields
