/*
 * Translates single records between their fixed-length bytes and text, guided by the fields of a
 * Layout. On the way out, record_to_json and record_to_csv walk the fields in layout order and
 * format one element at a time; on the way in, record_from_json parses a line, looks up each
 * member by name and stores it with set_element. Each byte of a text stands for the character with
 * the same number, U+0000 to U+00FF, so texts survive both ways. Reals that are not finite travel
 * as the hex of their bytes. CSV is output only and reuses the JSON form of an element.
 */
#include "tools/record_codec.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "datafiles/account.h"

namespace datatool {

using datafiles::FieldInfo;
using datafiles::FieldKind;
using datafiles::Layout;
using datafiles::Record;
using nlohmann::json;

namespace {

// Marks a line that holds the leftover bytes of a file. record_from_json looks for it before any
// field, so no layout may have a field of this name.
constexpr std::string_view partial_member = "partial_record";

bool is_account(FieldKind k) { return k == FieldKind::account_check || k == FieldKind::account_employee; }

// The offset is passed separately from the field because, in an array, an element does not start
// at f.offset.
datafiles::AccountField account_at(const FieldInfo& f, int offset) {
    return {offset, f.kind == FieldKind::account_check ? datafiles::AccountSplit::check
                                                       : datafiles::AccountSplit::employee};
}

// Removes blanks at the end only; leading ones are part of the text, and an all-blank field
// becomes "".
std::string trim_blanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Kept separate from number_to_json because the shortest text depends on the type: the 4-byte real
// nearest 0.1 prints as 0.1 here, but widened to double it would print as 0.10000000149011612.
std::string float_to_json(float v) {
    // to_chars would write "-0", which the JSON parser reads as the integer 0, and the sign bit
    // would be lost on loading.
    if (v == 0 && std::signbit(v)) return "-0.0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string element_to_json(const FieldInfo& f, const Record& r, int offset) {
    switch (f.kind) {
    case FieldKind::text: return bytes_to_json_string(trim_blanks(r.get(datafiles::TextField{offset, f.width})));
    case FieldKind::int16: return std::to_string(r.get(datafiles::Int16Field{offset}));
    case FieldKind::real4: {
        float v = r.get(datafiles::Real4Field{offset});
        // JSON has no infinity or NaN. The hex string keeps the exact bits, and set_element
        // accepts a string in place of a number for this case.
        if (!std::isfinite(v)) return "\"" + to_hex(r.get(datafiles::Opaque{offset, 4})) + "\"";
        return float_to_json(v);
    }
    case FieldKind::real8: {
        double v = r.get(datafiles::Real8Field{offset});
        if (!std::isfinite(v)) return "\"" + to_hex(r.get(datafiles::Opaque{offset, 8})) + "\"";
        return number_to_json(v);
    }
    case FieldKind::opaque: return "\"" + to_hex(r.get(datafiles::Opaque{offset, f.width})) + "\"";
    case FieldKind::account_check:
    case FieldKind::account_employee: {
        datafiles::AccountNumber a = r.get(account_at(f, offset));
        return "{\"fund\": " + std::to_string(a.fund) + ", \"program\": " + std::to_string(a.program) +
               ", \"function\": " + std::to_string(a.function) + ", \"object\": " + std::to_string(a.object) +
               ", \"operating_unit\": " + bytes_to_json_string(trim_blanks(a.operating_unit)) +
               ", \"project_reporter\": " + bytes_to_json_string(trim_blanks(a.project_reporter)) + "}";
    }
    }
    return "null";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `bytes` is the exact size wanted. The length check comes first because the loop reads two digits
// per byte without testing the end: "4a" gives 4 * 16 + 10 = 74.
std::string from_hex(const std::string& hex, std::size_t bytes, const std::string& where) {
    if (hex.size() != 2 * bytes)
        throw ToolError(where + ": " + std::to_string(bytes) + " bytes in hex (" + std::to_string(2 * bytes) +
                        " hex digits) expected");
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) {
        int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) throw ToolError(where + ": not a hex digit in \"" + hex + "\"");
        out[i] = static_cast<char>(hi * 16 + lo);
    }
    return out;
}

void set_text(Record& r, datafiles::TextField t, const json& v, const std::string& where) {
    if (!v.is_string()) throw ToolError(where + ": a text (string) expected");
    // The width is compared after the conversion: "é" is two bytes in UTF-8 but takes one in the
    // record. A text that is too long is refused rather than cut.
    std::string bytes = utf8_to_bytes(v.get<std::string>());
    if (static_cast<int>(bytes.size()) > t.width)
        throw ToolError(where + ": text of " + std::to_string(bytes.size()) + " characters does not fit its " +
                        std::to_string(t.width));
    r.set(t, bytes);
}

std::int16_t int16_value(const json& v, const std::string& where) {
    // Goes by how the number is written: 5 is accepted, 5.0 is not.
    if (!v.is_number_integer()) throw ToolError(where + ": a whole number expected");
    // The parser stores numbers without a minus sign as unsigned. They are checked as such,
    // because 18446744073709551615 read as a signed 64-bit value would become -1 and pass the
    // range test.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > 32767) throw ToolError(where + ": " + std::to_string(u) + " does not fit a 2-byte integer");
        return static_cast<std::int16_t>(u);
    }
    auto i = v.get<std::int64_t>();
    if (i < -32768 || i > 32767) throw ToolError(where + ": " + std::to_string(i) + " does not fit a 2-byte integer");
    return static_cast<std::int16_t>(i);
}

// Stores one JSON value as one element at `offset`, the reverse of element_to_json. The record is
// changed in place, so after an error it may be partly filled; record_from_json lets the exception
// pass and the record is dropped. `where` names the field for the messages.
void set_element(Record& r, const FieldInfo& f, int offset, const json& v, const std::string& where) {
    switch (f.kind) {
    case FieldKind::text: set_text(r, {offset, f.width}, v, where); return;
    case FieldKind::int16: r.set(datafiles::Int16Field{offset}, int16_value(v, where)); return;
    case FieldKind::real4:
    case FieldKind::real8: {
        if (v.is_string()) {  // the bytes of a value that is not a finite number
            r.set(datafiles::Opaque{offset, f.width}, from_hex(v.get<std::string>(), static_cast<std::size_t>(f.width), where));
            return;
        }
        if (!v.is_number()) throw ToolError(where + ": a number expected");
        double d = v.get<double>();
        if (f.kind == FieldKind::real8) {
            r.set(datafiles::Real8Field{offset}, d);
        } else {
            // The shortest text of the largest 4-byte reals ("3.4028235e+38") reads as a
            // double a little above FLT_MAX that still rounds to it: what rounds to a
            // finite 4-byte real fits, from half a step past FLT_MAX on it does not.
            static const double float_limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
            // The limit itself is refused: it lies exactly halfway between FLT_MAX and 2^128, and
            // rounding to even would take it to infinity.
            if (std::fabs(d) >= float_limit) throw ToolError(where + ": " + v.dump() + " does not fit a 4-byte real");
            // Converting a double beyond FLT_MAX to float is undefined in C++, so the value is
            // first brought back to FLT_MAX with its sign kept.
            if (std::fabs(d) > FLT_MAX) d = std::copysign(static_cast<double>(FLT_MAX), d);
            r.set(datafiles::Real4Field{offset}, static_cast<float>(d));
        }
        return;
    }
    case FieldKind::opaque:
        if (!v.is_string()) throw ToolError(where + ": hex bytes (string) expected");
        r.set(datafiles::Opaque{offset, f.width}, from_hex(v.get<std::string>(), static_cast<std::size_t>(f.width), where));
        return;
    case FieldKind::account_check:
    case FieldKind::account_employee: {
        if (!v.is_object()) throw ToolError(where + ": an account number (object) expected");
        datafiles::AccountField a = account_at(f, offset);
        // Goes through the parts that are given, so they may come in any order and some may be
        // absent; a name that is not one of the six is an error.
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string part = where + "." + it.key();
            if (it.key() == "fund") r.set(a.fund(), int16_value(*it, part));
            else if (it.key() == "program") r.set(a.program(), int16_value(*it, part));
            else if (it.key() == "function") r.set(a.function(), int16_value(*it, part));
            else if (it.key() == "object") r.set(a.object(), int16_value(*it, part));
            else if (it.key() == "operating_unit") set_text(r, a.operating_unit(), *it, part);
            else if (it.key() == "project_reporter") set_text(r, a.project_reporter(), *it, part);
            else throw ToolError(part + ": no such part of an account number");
        }
        return;
    }
    }
}

// Parses a line, refusing a member name given twice in one object (the later would win
// unseen otherwise).
json parse_line(const std::string& line) {
    // A stack with one set of names for each object still open. Two account objects in a record
    // can therefore both have a "fund", while a second "fund" inside one of them is caught.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    auto cb = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start: keys.emplace_back(); break;
        case json::parse_event_t::object_end: keys.pop_back(); break;
        case json::parse_event_t::key:
            // Only the first repeated name is remembered. It is reported after the parse, so
            // malformed JSON is reported in preference to it.
            if (!keys.back().insert(parsed.get<std::string>()).second && duplicate.empty())
                duplicate = parsed.get<std::string>();
            break;
        default: break;
        }
        return true;
    };
    json j;
    try {
        j = json::parse(line, cb);
    } catch (const json::exception& e) {
        throw ToolError(std::string("malformed JSON: ") + e.what());
    }
    if (!duplicate.empty()) throw ToolError("field \"" + duplicate + "\" given twice");
    if (!j.is_object()) throw ToolError("a JSON object expected");
    return j;
}

}  // namespace

std::string to_hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The loop variable is unsigned because a plain char may be negative from 0x80 on, and the
    // shift would then give a negative index.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string number_to_json(double v) {
    if (v == 0 && std::signbit(v)) return "-0.0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Writes a complete JSON string, quotes included. Quotes, backslashes and control characters are
// escaped, and no code page is applied to the upper half of the byte range.
std::string bytes_to_json_string(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes from 0x80 on become two UTF-8 bytes: for 0xE9 the top two bits give 0xC0 | 3 =
            // 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out + "\"";
}

// The reverse of bytes_to_json_string for the characters themselves: each one up to U+00FF becomes
// one byte. Expects valid UTF-8, which set_text can count on because json::parse refuses strings
// that are not.
std::string utf8_to_bytes(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xe0) == 0xc0 && i + 1 < utf8.size()) {
            // C3 A9 gives (3 << 6) | 0x29 = 0xE9. Two-byte sequences reach up to U+07FF, hence the
            // check that follows; longer ones end in the else branch.
            unsigned cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
            if (cp > 0xff) throw ToolError("a character above U+00FF has no byte of its own");
            out += static_cast<char>(cp);
            ++i;
        } else {
            throw ToolError("a character above U+00FF has no byte of its own");
        }
    }
    return out;
}

std::string record_to_json(const Layout& layout, const Record& r) {
    std::string out = "{";
    bool first = true;
    for (const FieldInfo& f : layout.fields) {
        if (!first) out += ", ";
        first = false;
        out += "\"" + std::string(f.name) + "\": ";
        // A count of 1 gives a bare value and any other count an array. record_from_json expects
        // the same shape, so the two must change together.
        if (f.count == 1) {
            out += element_to_json(f, r, f.offset);
        } else {
            out += "[";
            for (int i = 0; i < f.count; ++i) {
                if (i) out += ", ";
                // Elements lie side by side: with offset 10 and width 4, the one with i = 2 starts
                // at 18.
                out += element_to_json(f, r, f.offset + i * f.width);
            }
            out += "]";
        }
    }
    return out + "}";
}

std::string partial_record_to_json(const std::string& bytes) {
    return "{\"" + std::string(partial_member) + "\": \"" + to_hex(bytes) + "\"}";
}

ParsedLine record_from_json(const Layout& layout, const std::string& line) {
    json j = parse_line(line);
    if (j.contains(partial_member)) {
        const json& v = j[std::string(partial_member)];
        if (j.size() != 1 || !v.is_string()) throw ToolError("a partial record line holds its hex bytes only");
        std::string hex = v.get<std::string>();
        // The size must be below a full record, since load_file does not count a partial line as a
        // record. An odd number of digits is refused here, because halving it would lose one.
        if (hex.size() % 2 != 0 || hex.empty() || hex.size() / 2 >= static_cast<std::size_t>(layout.length))
            throw ToolError("a partial record holds 1 to " + std::to_string(layout.length - 1) + " bytes");
        return {true, from_hex(hex, hex.size() / 2, std::string(partial_member))};
    }
    Record r(layout.length);
    // Texts not given are blank, everything else zero.
    for (const FieldInfo& f : layout.fields) {
        if (f.kind == FieldKind::text) r.set(datafiles::TextField{f.offset, f.width}, "");
        if (is_account(f.kind)) {
            r.set(account_at(f, f.offset).operating_unit(), "");
            r.set(account_at(f, f.offset).project_reporter(), "");
        }
    }
    // Members may come in any order, since each is found by name. An unknown name is an error, so
    // a misspelled field can't go unnoticed.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : layout.fields)
            if (f.name == it.key()) field = &f;
        if (!field) throw ToolError("field \"" + it.key() + "\": no such field in " + std::string(layout.kind) + " records");
        std::string where = "field \"" + it.key() + "\"";
        if (field->count == 1) {
            set_element(r, *field, field->offset, *it, where);
        } else {
            if (!it->is_array() || static_cast<int>(it->size()) != field->count)
                throw ToolError(where + ": an array of " + std::to_string(field->count) + " values expected");
            // Messages number the elements from 1, as the CSV header does, while the offsets count
            // from 0.
            for (int i = 0; i < field->count; ++i)
                set_element(r, *field, field->offset + i * field->width, (*it)[static_cast<std::size_t>(i)],
                            where + "[" + std::to_string(i + 1) + "]");
        }
    }
    return {false, r.bytes()};
}

namespace {

// Expects a complete JSON string with its quotes. Parsing it undoes the JSON escapes, so a control
// character stands in the cell as itself; a quote inside is doubled, so that a"b becomes "a""b".
std::string csv_quote(const std::string& json_string) {
    // From the JSON form: the same bytes-as-characters text, quoted the CSV way.
    std::string text = json::parse(json_string).get<std::string>();
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += "\"\"";
        else out += c;
    }
    return out + "\"";
}

std::string element_to_csv(const FieldInfo& f, const Record& r, int offset) {
    // An account number fills six cells. Their order must stay the one that csv_header uses for
    // its column names.
    if (is_account(f.kind)) {
        datafiles::AccountNumber a = r.get(account_at(f, offset));
        return std::to_string(a.fund) + "," + std::to_string(a.program) + "," + std::to_string(a.function) + "," +
               std::to_string(a.object) + "," + csv_quote(bytes_to_json_string(trim_blanks(a.operating_unit))) + "," +
               csv_quote(bytes_to_json_string(trim_blanks(a.project_reporter)));
    }
    std::string j = element_to_json(f, r, offset);
    // The first character tells strings from numbers: texts and hex, including the hex of a real
    // that is not finite, are quoted, and numbers stay bare.
    return j.front() == '"' ? csv_quote(j) : j;
}

}  // namespace

// Names the columns in layout order. A field F with a count of 3 becomes F.1,F.2,F.3, and the
// parts of an account number are added after a dot, as in F.fund.
std::string csv_header(const Layout& layout) {
    std::string out;
    auto add = [&](const std::string& name) { out += (out.empty() ? "" : ",") + name; };
    for (const FieldInfo& f : layout.fields) {
        std::string name(f.name);
        if (is_account(f.kind)) {
            for (const char* part : {"fund", "program", "function", "object", "operating_unit", "project_reporter"})
                add(name + "." + part);
        } else if (f.count == 1) {
            add(name);
        } else {
            for (int i = 1; i <= f.count; ++i) add(name + "." + std::to_string(i));
        }
    }
    return out;
}

std::string record_to_csv(const Layout& layout, const Record& r) {
    std::string out;
    bool first = true;
    for (const FieldInfo& f : layout.fields)
        for (int i = 0; i < f.count; ++i) {
            // The flag spans both loops, so commas also separate the elements of an array and none
            // stands at either end of the line.
            if (!first) out += ",";
            first = false;
            out += element_to_csv(f, r, f.offset + i * f.width);
        }
    return out;
}

}  // namespace datatool
