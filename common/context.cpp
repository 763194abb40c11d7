/*
 * Keeps the process's one SharedContext and converts it to JSON text and back. visit_fields is the
 * single list of member names for both directions: writing passes each field to the to_json_value
 * overload for its type, reading looks each name up and passes the value to the matching
 * from_json_value. Bad input surfaces as ContextError, mostly with the member's name in front.
 * load_context ties this together at program start: it finds the file through the environment,
 * reads it, and either fills ctx() or ends the program.
 */
#include "common/context.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/terminal_console.h"

namespace common {

using nlohmann::json;

// Built on the first call. load_context assigns into this same object, so references taken earlier
// stay valid.
SharedContext& ctx() {
    static SharedContext c;
    return c;
}

namespace {

// A byte string as JSON text: each byte becomes the character of the same number.
std::string bytes_to_utf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Two bytes are enough for 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// The reverse of bytes_to_utf8; `name` serves only the error text.
std::string utf8_to_bytes(const std::string& text, const std::string& name) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // Takes the second byte as well, hence the ++i: 0xC3 0xA9 gives (3 << 6) | 0x29 =
            // 0xE9.
            unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
            // A two-byte sequence can reach U+07FF, but a field's byte only 0xFF; 0xC4 0x80 is
            // U+0100 and is refused.
            if (cp > 0xFF) throw ContextError(name + ": character above U+00FF in a text");
            out += static_cast<char>(cp);
        } else {
            // Leads of three-byte and four-byte sequences end here, since their characters lie far
            // above U+00FF.
            throw ContextError(name + ": character above U+00FF in a text");
        }
    }
    return out;
}

// Visits every field in the order of the field list, with its member name.
template <class Context, class V>
void visit_fields(Context& c, V&& v) {
    // Context is const when writing and not const when reading, so one list serves both. A field
    // added to SharedContext but not here would be left out of the file, and its name refused as
    // unknown on reading.
    v("school_table", c.school_table);
    v("access_rights", c.access_rights);
    v("reserved_3", c.reserved_3);
    v("current_school_code", c.current_school_code);
    v("title_suffix", c.title_suffix);
    v("school_count", c.school_count);
    v("corner_tag", c.corner_tag);
    v("reserved_8", c.reserved_8);
    v("program_dir", c.program_dir);
    v("station_dir", c.station_dir);
    v("data_label", c.data_label);
    v("user_dir", c.user_dir);
    v("reserved_13", c.reserved_13);
    v("color_normal", c.color_normal);
    v("color_background", c.color_background);
    v("color_highlight", c.color_highlight);
    v("color_input", c.color_input);
    v("color_bar", c.color_bar);
    v("color_warning", c.color_warning);
    v("printer_device", c.printer_device);
    v("printer_compress", c.printer_compress);
    v("printer_compress_off", c.printer_compress_off);
    v("printer_compress_on", c.printer_compress_on);
    v("printer_init", c.printer_init);
    v("printer_setting_7", c.printer_setting_7);
    v("printer_setting_8", c.printer_setting_8);
    v("printer_setting_9", c.printer_setting_9);
    v("last_disk_file", c.last_disk_file);
    v("today", c.today);
    v("reserved_30", c.reserved_30);
    v("user_record", c.user_record);
    v("network_flag", c.network_flag);
    v("reserved_33", c.reserved_33);
    v("input_text", c.input_text);
    v("message_shown", c.message_shown);
    v("error_flag", c.error_flag);
    v("menu_choice", c.menu_choice);
    v("option_word", c.option_word);
    v("program_name", c.program_name);
}

json to_json_value(const std::string& s) { return bytes_to_utf8(s); }
json to_json_value(std::int16_t n) { return n; }
template <std::size_t N>
json to_json_value(const Reserved<N>& r) {
    // The bytes go out as numbers, so four zero bytes become [0,0,0,0].
    json a = json::array();
    for (auto b : r) a.push_back(b);
    return a;
}
json to_json_value(const std::array<std::string, 6>& texts) {
    json a = json::array();
    for (const auto& t : texts) a.push_back(bytes_to_utf8(t));
    return a;
}
// Writes all six entries whatever school_count says, because reading insists on exactly six.
json to_json_value(const std::array<SchoolEntry, 6>& table) {
    json a = json::array();
    for (const auto& e : table)
        a.push_back(json{{"school_spare", bytes_to_utf8(e.school_spare)},
                         {"school_code", bytes_to_utf8(e.school_code)},
                         {"school_name", bytes_to_utf8(e.school_name)}});
    return a;
}

void from_json_value(const json& j, std::string& s, const std::string& name) {
    if (!j.is_string()) throw ContextError(name + ": a text was expected");
    s = utf8_to_bytes(j.get<std::string>(), name);
}
// An integer member as a 64-bit value; one beyond that range (a huge unsigned number)
// is taken as the largest, so that it fails the caller's range check instead of
// wrapping round into it.
std::int64_t integer_value(const json& j) {
    // Without this, 18446744073709551615 would turn into -1 and pass the 16-bit check.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return j.get<std::int64_t>();
}

void from_json_value(const json& j, std::int16_t& n, const std::string& name) {
    // Accepts signed and unsigned integers; 1.0 and true are refused.
    if (!j.is_number_integer()) throw ContextError(name + ": an integer was expected");
    auto v = integer_value(j);
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw ContextError(name + ": integer out of the 16-bit range");
    n = static_cast<std::int16_t>(v);
}
template <std::size_t N>
void from_json_value(const json& j, Reserved<N>& r, const std::string& name) {
    if (!j.is_array() || j.size() != N)
        throw ContextError(name + ": an array of " + std::to_string(N) + " bytes was expected");
    for (std::size_t i = 0; i < N; ++i) {
        // The kind test has to come first: integer_value on a text would throw the library's own
        // exception, which load_context does not catch.
        if (!j[i].is_number_integer() || integer_value(j[i]) < 0 || integer_value(j[i]) > 255)
            throw ContextError(name + ": an array of " + std::to_string(N) + " bytes was expected");
        r[i] = static_cast<std::uint8_t>(j[i].get<int>());
    }
}
void from_json_value(const json& j, std::array<std::string, 6>& texts, const std::string& name) {
    if (!j.is_array() || j.size() != 6) throw ContextError(name + ": an array of six texts was expected");
    // Fills the array in place, so a bad fourth text leaves three already changed. That does not
    // reach ctx(), because context_from_json works on a local object that the exception discards.
    for (std::size_t i = 0; i < 6; ++i) from_json_value(j[i], texts[i], name);
}
void from_json_value(const json& j, std::array<SchoolEntry, 6>& table, const std::string& name) {
    if (!j.is_array() || j.size() != 6) throw ContextError(name + ": an array of six entries was expected");
    for (std::size_t i = 0; i < 6; ++i) {
        const json& e = j[i];
        if (!e.is_object()) throw ContextError(name + ": each entry must be an object");
        // A fresh entry each time: a member missing from the object stays empty, and the members
        // may come in any order.
        SchoolEntry entry;
        for (auto it = e.begin(); it != e.end(); ++it) {
            std::string* target = it.key() == "school_spare"  ? &entry.school_spare
                                  : it.key() == "school_code" ? &entry.school_code
                                  : it.key() == "school_name" ? &entry.school_name
                                                              : nullptr;
            // A misspelt member is an error here, not a silently empty text.
            if (!target) throw ContextError(name + ": unknown member " + it.key());
            from_json_value(it.value(), *target, name + "." + it.key());
        }
        table[i] = entry;
    }
}

}  // namespace

std::string context_to_json(const SharedContext& c) {
    // The members are written in the order of the field list.
    std::vector<std::pair<std::string, json>> members;
    // Collected in a vector because a json object would sort its members by name and lose the
    // field order.
    visit_fields(c, [&](const char* name, const auto& field) { members.emplace_back(name, to_json_value(field)); });
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        // dump() quotes and escapes the name and the value; it throws on invalid UTF-8, which
        // bytes_to_utf8 cannot produce.
        out += "  " + json(members[i].first).dump() + ": " + members[i].second.dump();
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

SharedContext context_from_json(const std::string& text) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large to hold
        // Turned into ContextError, so that callers have one type to catch for a bad file.
        throw ContextError(std::string("broken JSON: ") + e.what());
    }
    if (!j.is_object()) throw ContextError("the context must be a JSON object");
    SharedContext c;
    std::size_t known = 0;
    visit_fields(c, [&](const char* name, auto& field) {
        auto it = j.find(name);
        // An absent member is no error; the field keeps its default, an empty text or 0.
        if (it == j.end()) return;
        ++known;
        from_json_value(*it, field, name);
    });
    // Names are unique within a json object, so equal counts prove that every member was
    // recognised. The slower search runs only to find the name for the message.
    if (known != j.size()) {
        // Supplies nothing but the names; its values are not used.
        SharedContext probe;
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            visit_fields(probe, [&](const char* name, auto&) { found = found || it.key() == name; });
            if (!found) throw ContextError("unknown member " + it.key());
        }
    }
    return c;
}

void load_context() {
    // Both variables are taken before the early return, so the second is also taken when there is
    // no path.
    const std::string path = platform::take_environment("SUITE_CONTEXT");
    const bool ours = platform::take_environment("SUITE_CONTEXT_TEMP") == "1";
    if (path.empty()) return;
    std::string text;
    // The result is only noted here and judged after the removal, so a file that is ours is
    // removed even when it turns out unreadable or bad.
    const bool readable = platform::read_private_file(path, text);
    // A context file handed over to us is ours to remove, so that no copy stays behind.
    if (ours) platform::remove_private_file(path);
    try {
        // Thrown inside the try so that an unreadable file ends in the same message and status as
        // a broken one.
        if (!readable) throw ContextError("cannot read the file");
        // The assignment happens only after the whole text has been accepted, so ctx() is never
        // half filled.
        ctx() = context_from_json(text);
    } catch (const ContextError& e) {
        // Comes before the message, so that the terminal is released when the line is written to
        // stderr.
        platform::release_kept_terminal();
        std::fprintf(stderr, "%s: bad context file %s: %s\n", platform::executable_name().c_str(), path.c_str(), e.what());
        std::exit(2);
    }
}

}  // namespace common
