// The kinds' host reads as walks of their field tables (records/field_table.h): the rows of one read sequence, in
// the order of their ranks, each read through the given host and brought into the record by the row's rule, with
// the guards of finite_values.h, so that a refused value keeps what the field holds. Each row is resolved at compile
// time, so a walk does what the reads written out one by one did. A read may pull evaluation, which may add
// components and move a storage: a caller whose storage may move reads into a copy and stores the read fields with
// copyFields. Main thread only.
#pragma once

#include "archetypes/finite_values.h"
#include "foundation/registry/globals.h"
#include "records/field_table.h"
#include "records/file_records.h"
#include "scene/host/host.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace Quorvel::FieldReads {

namespace Detail {

template <class> inline constexpr bool kNever = false;

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<Math::Vector3<T>> : std::true_type {};

// x when the value is not greater than x or not a number.
inline double atLeast(double value, double bound) {
    return value > bound ? value : bound;
}

template <QvPropertyType Type> double number(const Host::Interface& host, QvEntity entity, const std::string& name) {
    static_assert(Type == QvPropertyType::kScalar || Type == QvPropertyType::kLinear, "a number is a Scalar or Linear");
    if constexpr (Type == QvPropertyType::kLinear)
        return host.getLinear(entity, name);
    else
        return host.getScalar(entity, name);
}

template <QvPropertyType Type>
std::int32_t integer(const Host::Interface& host, QvEntity entity, const std::string& name) {
    static_assert(Type == QvPropertyType::kInteger || Type == QvPropertyType::kEnum, "an Integer or Enum");
    if constexpr (Type == QvPropertyType::kEnum)
        return host.getEnum(entity, name);
    else
        return host.getInteger(entity, name);
}

template <QvPropertyType Type>
Math::Vector3<double> triple(const Host::Interface& host, QvEntity entity, const std::string& name) {
    static_assert(Type == QvPropertyType::kLinear3 || Type == QvPropertyType::kScalar3, "three values");
    if constexpr (Type == QvPropertyType::kLinear3)
        return host.getLinear3(entity, name);
    else
        return host.getScalar3(entity, name);
}

// The value of the table's row I, or kept where the row's rule refuses what the host gives. Rows are named by their
// table and place, never by reference: a reference to a tuple's element is no template argument every compiler
// spells apart.
template <const auto& Table, std::size_t I, class Value>
Value take(const Host::Interface& host, QvEntity entity, const std::string& name, const Value& kept) {
    using Fields::Take;
    static constexpr const auto& Row = std::get<I>(Table);
    constexpr QvPropertyType kType = Row.type;
    if constexpr (Row.take == Take::kAsIs) {
        using P = QvPropertyType;
        if constexpr (kType == P::kBoolean)
            return host.getBoolean(entity, name);
        else if constexpr (kType == P::kInteger || kType == P::kEnum)
            return static_cast<Value>(integer<kType>(host, entity, name));
        else if constexpr (kType == P::kScalar || kType == P::kLinear)
            return static_cast<Value>(number<kType>(host, entity, name));
        else if constexpr (kType == P::kTime)
            return static_cast<Value>(host.getTime(entity, name));
        else if constexpr (kType == P::kScalar3 || kType == P::kLinear3)
            return Value(triple<kType>(host, entity, name));
        else if constexpr (kType == P::kAngular3)
            return host.getAngular3(entity, name);
        else if constexpr (kType == P::kColor)
            return host.getColor(entity, name);
        else if constexpr (kType == P::kString)
            return host.getString(entity, name);
        else if constexpr (kType == P::kMatrix4)
            return host.getMatrix(entity, name);
        else if constexpr (kType == P::kEntity)
            return host.getEntity(entity, name);
        else
            static_assert(kNever<Value>, "no plain read of this property type");
    } else if constexpr (Row.take == Take::kFlag) {
        return host.getEnum(entity, name) != 0;
    } else if constexpr (Row.take == Take::kNonZero) {
        const std::int16_t value = host.getEnum(entity, name);
        return value == 0 ? Value{1} : static_cast<Value>(value);
    } else if constexpr (Row.take == Take::kCount) {
        const std::int32_t value = host.getInteger(entity, name);
        if constexpr (Row.most != std::numeric_limits<double>::infinity())
            if (value > Row.most) {
                FiniteValues::reject(entity, name);
                return static_cast<Value>(Row.most);
            }
        return value <= 0 ? Value{1} : static_cast<Value>(value);
    } else if constexpr (Row.take == Take::kNonNegative) {
        return static_cast<Value>(std::max(host.getInteger(entity, name), 0));
    } else if constexpr (Row.take == Take::kWrapped) {
        return static_cast<Value>(
            std::min(static_cast<std::uint32_t>(host.getInteger(entity, name)), static_cast<std::uint32_t>(Row.most)));
    } else if constexpr (Row.take == Take::kFinite) {
        const float value = FiniteValues::toFloat(entity, name, number<kType>(host, entity, name), kept);
        if constexpr (Row.least != -std::numeric_limits<double>::infinity())
            return std::max(value, static_cast<float>(Row.least));
        else
            return value;
    } else if constexpr (Row.take == Take::kLength && IsVector<Value>::value) {
        const Math::Vector3<double> value = triple<kType>(host, entity, name);
        if (FiniteValues::isBounded(value))
            return Value(value);
        FiniteValues::reject(entity, name);
        return kept;
    } else if constexpr (Row.take == Take::kLength) {
        return static_cast<Value>(
            FiniteValues::bounded(entity, name, number<kType>(host, entity, name), FiniteValues::kLargestLength, kept));
    } else if constexpr (Row.take == Take::kGain) {
        const double value = FiniteValues::bounded(entity, name, number<kType>(host, entity, name),
                                                   FiniteValues::kLargestGain, static_cast<float>(kept));
        return static_cast<Value>(static_cast<float>(std::max(value, Row.least)));
    } else if constexpr (Row.take == Take::kClamped) {
        const double value = atLeast(number<kType>(host, entity, name), Row.least);
        if (value <= Row.most)
            return static_cast<Value>(value);
        FiniteValues::reject(entity, name);
        return static_cast<Value>(Row.most);
    } else if constexpr (Row.take == Take::kUnit) {
        return static_cast<Value>(std::min(atLeast(number<kType>(host, entity, name), 0.0), 1.0));
    } else if constexpr (Row.take == Take::kRange) {
        return static_cast<Value>(std::clamp(number<kType>(host, entity, name), Row.least, Row.most));
    } else if constexpr (Row.take == Take::kAlpha) {
        Value color = kept;
        color.a = static_cast<float>(std::min(atLeast(number<kType>(host, entity, name), 0.0), 1.0));
        return color;
    } else if constexpr (Row.take == Take::kUnitScaled) {
        const double centimetres = QvGlobals->ctx().get<QvLinearUnit>().centimetres;
        const Math::Vector3<double> value = triple<kType>(host, entity, name);
        if (FiniteValues::isBounded(value))
            return value * centimetres;
        FiniteValues::reject(entity, name);
        return kept / centimetres * centimetres;
    } else if constexpr (Row.take == Take::kPose) {
        return FiniteValues::pose(entity, name, host.getMatrix(entity, name), kept);
    } else {
        static_assert(kNever<Value>, "a row of a read sequence needs a rule");
    }
}

template <const auto& Table, std::size_t I, class Record>
void readRow(const Host::Interface& host, QvEntity entity, Record& record) {
    static constexpr const auto& kRow = std::get<I>(Table);
    using Row = std::remove_cvref_t<decltype(kRow)>;
    static_assert(std::is_same_v<typename Row::RecordType, Record>, "the row is of another record");
    if constexpr (kRow.gated)
        if (!(record.*kRow.when))
            return;
    if constexpr (kRow.take == Fields::Take::kFixed) {
        record.*kRow.member = static_cast<typename Row::ValueType>(kRow.fixed);
    } else {
        // Built once: names longer than the short-string buffer would allocate on every read.
        static const std::string name = kRow.attribute;
        record.*kRow.member = take<Table, I>(host, entity, name, record.*kRow.member);
    }
}

} // namespace Detail

// Reads the sequence's rows of entity through host into record.
template <const auto& Table, auto Sequence, class Record>
void readFields(const Host::Interface& host, QvEntity entity, Record& record) {
    Fields::forEachInSequence<Table, Sequence>(
        [&](auto index, const auto&) { Detail::readRow<Table, decltype(index)::value>(host, entity, record); });
}

// Reads every row of entity that has a rule, in the table's order: for a table whose kind reads it in one pass.
template <const auto& Table, class Record> void readRows(const Host::Interface& host, QvEntity entity, Record& record) {
    Fields::forEachRow<Table>([&](auto index, const auto&) {
        if constexpr (std::get<decltype(index)::value>(Table).take != Fields::Take::kNone)
            Detail::readRow<Table, decltype(index)::value>(host, entity, record);
    });
}

// Stores the sequence's fields of a record read as a copy into the live one.
template <const auto& Table, auto Sequence, class Record> void copyFields(const Record& from, Record& to) {
    Fields::forEachInSequence<Table, Sequence>([&](auto, const auto& row) { to.*row.member = from.*row.member; });
}

} // namespace Quorvel::FieldReads
