// The shared context: the one block of values every program of the suite reads, writes
// and hands on to the next. Field names, order and kinds are fixed for the whole suite.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace common {

struct SchoolEntry {
    std::string school_spare;
    std::string school_code;
    std::string school_name;
    bool operator==(const SchoolEntry&) const = default;
};

template <std::size_t N>
using Reserved = std::array<std::uint8_t, N>;

struct SharedContext {
    std::array<SchoolEntry, 6> school_table{};  // entries 1..school_count used
    std::array<std::string, 6> access_rights{};  // 1..5: nine letters "Y"/"N"
    Reserved<4> reserved_3{};
    std::string current_school_code;
    std::string title_suffix;
    std::int16_t school_count = 0;
    std::string corner_tag;
    Reserved<6> reserved_8{};
    std::string program_dir;
    std::string station_dir;
    std::string data_label;
    std::string user_dir;
    Reserved<4> reserved_13{};
    std::int16_t color_normal = 0;
    std::int16_t color_background = 0;
    std::int16_t color_highlight = 0;
    std::int16_t color_input = 0;
    std::int16_t color_bar = 0;
    std::int16_t color_warning = 0;
    std::string printer_device;
    std::string printer_compress;
    std::string printer_compress_off;
    std::string printer_compress_on;
    std::string printer_init;
    std::int16_t printer_setting_7 = 0;
    std::int16_t printer_setting_8 = 0;
    std::int16_t printer_setting_9 = 0;
    std::string last_disk_file;
    std::string today;  // "MM-DD-YY"
    Reserved<2> reserved_30{};
    std::int16_t user_record = 0;
    std::string network_flag;
    Reserved<4> reserved_33{};
    std::string input_text;
    std::int16_t message_shown = 0;
    std::int16_t error_flag = 0;
    std::int16_t menu_choice = 0;
    std::string option_word;
    std::string program_name;

    bool operator==(const SharedContext&) const = default;
};

// The context of the running program (one per process, as in every program of the suite).
SharedContext& ctx();

class ContextError : public std::exception {
public:
    explicit ContextError(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// The JSON form of the context file: one member per field, texts as strings in which
// each character U+0000..U+00FF stands for one byte.
std::string context_to_json(const SharedContext& c);
// Throws ContextError on broken JSON, an unknown member or a wrong kind.
SharedContext context_from_json(const std::string& text);

// Reads the context this program was started with (SUITE_CONTEXT), or leaves every
// field unset when there is none. A bad file: one line on stderr, exit status 2.
void load_context();

}  // namespace common
