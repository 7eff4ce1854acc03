// Python properties over the rows of a field table (records/field_table.h) that the Python views show: each reads
// and writes its field in place on the record that recordOf finds from the view at every access, so a view never
// holds a pointer into a storage.
#pragma once

#include "records/field_table.h"

#include <pybind11/pybind11.h>

#include <tuple>
#include <type_traits>

namespace Quorvel::PythonModule {

template <const auto& Table, class View, class Class, class RecordOf> void defineFields(Class& cls, RecordOf recordOf) {
    Fields::forEachRow<Table>([&](auto index, const auto&) {
        static constexpr const auto& kRow = std::get<decltype(index)::value>(Table);
        if constexpr (kRow.shown) {
            using Value = typename std::remove_cvref_t<decltype(kRow)>::ValueType;
            cls.def_property(
                kRow.name, [recordOf](const View& view) { return recordOf(view).*kRow.member; },
                [recordOf](const View& view, Value value) { recordOf(view).*kRow.member = value; });
        }
    });
}

} // namespace Quorvel::PythonModule
