// UNERATE.DAT and the two settings screens. The file is a convenience: the reports run
// with the defaults when it is missing, and a station that cannot write it (a
// read-only program directory) still prints with the values typed in. So its failures
// are deliberately not shown; they are the only failures of TAX-SUM that are not.
#include "taxreports/wage_settings.h"

#include <array>
#include <cctype>
#include <cmath>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "datafiles/record_file.h"
#include "platform/errors.h"

namespace taxreports {

namespace {

// Runs one step of reading or writing the file; a failure ends the step, nothing more.
template <class F>
bool quietly(F&& step) {
    try {
        step();
        return true;
    } catch (const platform::SuiteError&) {
        return false;
    }
}

int as_integer(double value, int fallback) {
    double r = std::nearbyint(value);
    return (r < -32768 || r > 32767) ? fallback : static_cast<int>(r);
}

// The words of a choice, the current one in color_highlight.
void print_words(std::initializer_list<std::pair<std::string_view, bool>> words) {
    auto& c = common::ctx();
    bool first = true;
    for (auto [word, current] : words) {
        if (!first) common::print("/");
        first = false;
        common::set_color(current ? c.color_highlight : c.color_normal);
        common::print(word);
        common::set_color(c.color_normal);
    }
}

// The "[ 0]" answer box on the current line, then the key: one of `allowed`, every
// other key beeps and shows `refusal` on the line below the box. The key is written
// into the box at (`row`, `col`).
char answer_key(std::string_view prompt, std::string_view allowed, std::string_view refusal, int row, int col) {
    auto& c = common::ctx();
    common::print(prompt);
    common::set_color(c.color_input);
    common::print_line("[ 0]");
    char key = 0;
    for (;;) {
        std::string k = common::wait_key();
        if (k.size() == 1 && allowed.find(static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])))) !=
                                 std::string_view::npos) {
            key = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
            break;
        }
        common::beep();
        common::locate(row + 1, 1);
        common::set_color(c.color_warning);
        common::print(refusal);
        common::set_color(c.color_input);
    }
    common::locate(row, col);
    common::print(std::string(1, key));
    common::set_color(c.color_normal);
    return key;
}

double ask_typed_number(int row, std::string_view prompt) {
    common::locate(row, 1);
    common::print(prompt);
    return common::decimal_value(common::read_input_line());
}

}  // namespace

std::string wage_settings_file() { return common::ctx().program_dir + "UNERATE.DAT"; }

void read_wage_settings(WageSettings& w) {
    w = WageSettings{};
    datafiles::LineFile file;
    if (!quietly([&] { file.open(wage_settings_file(), datafiles::LineFile::Mode::read); })) return;
    double v = 0;
    if (quietly([&] { v = file.read_number_item(); })) w.maximum_wages = v;
    if (quietly([&] { v = file.read_number_item(); })) w.weeks_flag = as_integer(v, w.weeks_flag);
    if (quietly([&] { v = file.read_number_item(); })) w.weeks_worked = as_integer(v, w.weeks_worked);
    if (quietly([&] { v = file.read_number_item(); })) w.rate = static_cast<float>(v);
    if (quietly([&] { v = file.read_number_item(); })) w.schools = static_cast<float>(v);
    quietly([&] { file.close(); });
}

std::string wage_settings_line(const WageSettings& w) {
    using common::plain_decimal;
    using common::Precision;
    return plain_decimal(w.maximum_wages, Precision::dbl) + "," + plain_decimal(w.weeks_flag, Precision::int16) + "," +
           plain_decimal(w.weeks_worked, Precision::int16) + "," + plain_decimal(w.rate, Precision::single) + "," +
           plain_decimal(w.schools, Precision::single);
}

void write_wage_settings(const WageSettings& w) {
    datafiles::LineFile file;
    if (!quietly([&] { file.open(wage_settings_file(), datafiles::LineFile::Mode::write); })) return;
    quietly([&] { file.write_line(wage_settings_line(w)); });
    quietly([&] { file.close(); });
}

void workmans_comp_settings(WageSettings& w) {
    auto& c = common::ctx();
    read_wage_settings(w);
    for (;;) {
        common::set_color(c.color_normal);
        common::clear_screen();
        common::print_line("Workman's Comp");
        common::new_line();
        common::print("1. Produce report for (");
        print_words({{"Elementary", w.schools == wc_schools::elementary},
                     {"High School", w.schools == wc_schools::high_school},
                     {"Both", w.schools == wc_schools::both}});
        common::print_line(") ");
        common::new_line();
        char key = answer_key("Press 1 to select one of the above (0=Okay) ", "01", "Please press 0 or 1 only.", 5, 47);
        if (key == '0') break;
        if (w.schools == wc_schools::elementary)
            w.schools = wc_schools::high_school;
        else if (w.schools == wc_schools::high_school)
            w.schools = wc_schools::both;
        else
            w.schools = wc_schools::elementary;
    }
    write_wage_settings(w);
}

void unemployment_settings(WageSettings& w) {
    auto& c = common::ctx();
    read_wage_settings(w);
    for (;;) {
        common::set_color(c.color_normal);
        common::clear_screen();
        common::print_line("Unemployment Report");
        common::new_line();
        common::print_line("1. Maximun covered wages " + common::format_picture("$$##,###.##", w.maximum_wages));
        common::print("2. input weeks worked (");
        print_words({{"YES", w.weeks_flag == 1}, {"NO", w.weeks_flag == 0}});
        common::print_line(")  [Used when printing only]");
        common::print_line("3. Enter the deduction rate " + common::format_picture("$$#.###", w.rate));
        common::new_line();
        char key = answer_key("Which number to change (0=Okay) ", "0123", "Please press 0,1,2 or 3 only.", 7, 35);
        if (key == '0') break;
        if (key == '1') {
            double v = ask_typed_number(8, "Enter maximum covered wages ");
            if (v < 0 || v > 999999.99) {
                v = 0;
                common::beep();
            }
            w.maximum_wages = v;
        } else if (key == '2') {
            w.weeks_flag = w.weeks_flag == 1 ? 0 : 1;
        } else {
            float v = static_cast<float>(ask_typed_number(8, "Enter the deduction rate "));
            if (v < 0 || v > 0.99f) {
                v = 0;
                common::beep();
            }
            w.rate = v;
        }
    }
    write_wage_settings(w);
}

}  // namespace taxreports
