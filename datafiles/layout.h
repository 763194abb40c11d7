// How a record layout is declared: each file kind's header names its fields once, as
// constants of the field kinds of record_file.h, and lists them in a table of FieldInfo
// that the data tool walks. The table is built from the same constants, so an offset is
// written in one place only, and a compile-time check proves that the table covers every
// byte of the record exactly once (no gap, no overlap): a rewritten record keeps even the
// bytes this system does not interpret.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "datafiles/record_file.h"
#include "platform/errors.h"

namespace datafiles {

// A row of numbers at consecutive offsets: the pay-account slots of an employee, the
// twelve month amounts of a record. Elements are numbered from 1, as the files number
// their slots and calendar months: `posted_pay.at(1)` is January.
template <class Element, int N>
struct FieldArray {
    int offset;
    static constexpr int count = N;
    static constexpr int element_width = Element::width;
    static constexpr int width = N * Element::width;

    constexpr Element at(int i) const {
        if (i < 1 || i > N) platform::raise(platform::code::subscript_out_of_range, "element " + std::to_string(i));
        return Element{offset + (i - 1) * element_width};
    }

    using Value = decltype(std::declval<Record>().get(std::declval<Element>()));
    // From a Record or a RecordView.
    template <class R>
    std::array<Value, N> read_from(const R& r) const {
        std::array<Value, N> v{};
        if constexpr (std::is_arithmetic_v<Value> && sizeof(Value) == element_width) {
            // A row of numbers within the record is its bytes as they stand (the files
            // are little-endian, as this build target): copied at once.
            static_assert(sizeof v == width);
            if (offset >= 0 && offset <= r.length() - width) [[likely]] {
                std::memcpy(v.data(), r.bytes().data() + offset, sizeof v);
                return v;
            }
        }
        for (int i = 1; i <= N; ++i) v[static_cast<std::size_t>(i - 1)] = r.get(at(i));
        return v;
    }
    void write_to(Record& r, const std::array<Value, N>& v) const {
        for (int i = 1; i <= N; ++i) r.set(at(i), v[static_cast<std::size_t>(i - 1)]);
    }
};
template <int N>
using Int16Array = FieldArray<Int16Field, N>;
template <int N>
using Real8Array = FieldArray<Real8Field, N>;

// What the data tool needs to know of a field to show and parse it.
enum class FieldKind {
    text,          // characters, padded with blanks
    int16,         // 2-byte signed integer
    real4,         // 4-byte real
    real8,         // 8-byte real
    opaque,        // bytes this system does not interpret, shown as hex
    account_check,     // a 13-byte account number, operating unit 3 + project reporter 2
    account_employee,  // a 13-byte account number, operating unit 2 + project reporter 3
};

struct FieldInfo {
    std::string_view name;
    FieldKind kind;
    int offset;
    int width;      // bytes of one element
    int count = 1;  // elements (more than 1 for a row of numbers)
    constexpr int end() const { return offset + width * count; }
};

constexpr FieldInfo describe(std::string_view name, TextField f) { return {name, FieldKind::text, f.offset, f.width}; }
constexpr FieldInfo describe(std::string_view name, Int16Field f) { return {name, FieldKind::int16, f.offset, 2}; }
constexpr FieldInfo describe(std::string_view name, Real4Field f) { return {name, FieldKind::real4, f.offset, 4}; }
constexpr FieldInfo describe(std::string_view name, Real8Field f) { return {name, FieldKind::real8, f.offset, 8}; }
constexpr FieldInfo describe(std::string_view name, Opaque f) { return {name, FieldKind::opaque, f.offset, f.width}; }
template <class E, int N>
constexpr FieldInfo describe(std::string_view name, FieldArray<E, N> f) {
    FieldInfo e = describe(name, E{f.offset});
    e.count = N;
    return e;
}

// True when the fields, in the order listed, cover bytes 0 to length - 1 one after the other.
template <std::size_t N>
constexpr bool covers_record(const std::array<FieldInfo, N>& fields, int length) {
    int at = 0;
    for (const FieldInfo& f : fields) {
        if (f.offset != at || f.width <= 0 || f.count <= 0) return false;
        at = f.end();
    }
    return at == length;
}

// A file kind as the data tool sees it.
struct Layout {
    std::string_view kind;       // the tool's name of the kind, for --kind
    std::string_view file_name;  // the file's name, or its stem for per-school and month files
    int length;
    std::span<const FieldInfo> fields;
};

// Every file kind with a layout, in a fixed order.
std::span<const Layout> all_layouts();
// The layout of a kind by its tool name; nullptr when there is none.
const Layout* layout_for_kind(std::string_view kind);
// The layout of a file by its name (the directory part ignored, letter case not
// significant): SCHOOL.DAT, FUNDS.E, JUL.PAY ... JUN.PAY, USERS.DAT, PASSINFO.H, ...;
// nullptr when the name does not belong to a file kind of the suite.
const Layout* layout_for_file(std::string_view path);

}  // namespace datafiles
