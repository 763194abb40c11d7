/*
 * Runs one of the suite's small choice menus, found in a fixed table by the name it is given. The
 * main menu first loads the schools; the others work with the school table and current code
 * already in the shared context. Each round draws the menu with the school on its second title
 * line, then hands over to the chosen program, changes the school or ends. Choices come back
 * through menu_choice in that context, counted from 1, and are turned into indexes counted from 0.
 */
#include "suite/standins.h"

#include "common/choice_menu.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "datafiles/record_file.h"
#include "platform/errors.h"

namespace suite {

using namespace common;

namespace {

// The order of the entries sets their letters, and the last one gets Z, so the way out or back
// belongs at the end. The six CHKBOOK entries start the same program and are told apart by the
// option word.
const std::vector<StandinMenu> menus = {
    {"MAINMNU", "MAIN MENU",
     {{"Payroll", "WAGEMNU", ""},
      {"Federal and state filings", "FILINGS", ""},
      {"Ledger files", "LEDGMNU", ""},
      {"Change the school worked on", "", "", Action::change_school},
      {"End the suite", "", "", Action::end_suite}}},
    {"WAGEMNU", "PAYROLL MENU",
     {{"Outstanding check listing", "CHKBOOK", "PRINT-OUT"},
      {"Payroll check register", "CHKBOOK", "REGISTER"},
      {"Returned checks", "CHKBOOK", "RETURNED"},
      {"Manual check entry", "CHKBOOK", "ENTER"},
      {"Voided checks", "CHKBOOK", "VOID"},
      {"Cash in/out register", "CHKBOOK", "CASH"},
      {"Withholding statements", "STUBPRT", ""},
      {"Post a month's payroll", "ROLLUP", ""},
      {"Main menu", "MAINMNU", ""}}},
    {"FILINGS", "FEDERAL AND STATE FILINGS",
     {{"Federal and state payroll reports", "TAX-SUM", ""}, {"Main menu", "MAINMNU", ""}}},
    {"LEDGMNU", "LEDGER FILES",
     {{"Sort options", "RNKSEL", ""}, {"Sort the year-to-date deductions", "RANKER3", ""}, {"Main menu", "MAINMNU", ""}}},
    {"OPTSMNU", "OPTIONS MENU", {{"Ledger files", "LEDGMNU", ""}, {"Main menu", "MAINMNU", ""}}},
    {"ENTMN", "ENTRY MENU", {{"Ledger files", "LEDGMNU", ""}, {"Main menu", "MAINMNU", ""}}},
    {"PRNMN", "PRINT MENU", {{"Ledger files", "LEDGMNU", ""}, {"Main menu", "MAINMNU", ""}}},
    {"FILEKIT", "FILE KIT", {{"Ledger files", "LEDGMNU", ""}, {"Main menu", "MAINMNU", ""}}},
};

constexpr int first_item_row = 6, item_col = 22, help_row = 21;

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string item_letter(std::size_t i, std::size_t count) {
    return i + 1 == count ? "Z" : std::string(1, static_cast<char>('A' + i));
}

// Shows a menu of `words` and returns the chosen index (0-based).
std::size_t choose(const std::vector<std::string>& title_lines, const std::vector<std::string>& words) {
    std::vector<MenuLine> titles, items;
    for (std::size_t i = 0; i < title_lines.size(); ++i)
        titles.push_back({static_cast<int>(i) + 2, 22, title_lines[i]});
    // Up to seven items stand on every second row, the seventh on row 18; more go on consecutive
    // rows, so nine end on row 14. Both stay above the help row.
    for (std::size_t i = 0; i < words.size(); ++i)
        items.push_back({first_item_row + static_cast<int>(i) * (words.size() > 7 ? 1 : 2), item_col,
                         item_letter(i, words.size()) + " - " + words[i]});
    choose_item(titles, items, help_row);
    return static_cast<std::size_t>(ctx().menu_choice - 1);
}

std::string school_line() {
    for (int i = 1; i <= ctx().school_count && i < 6; ++i)
        if (ctx().school_table[static_cast<std::size_t>(i)].school_code == ctx().current_school_code)
            return "School: " + ctx().current_school_code + "  " + ctx().school_table[static_cast<std::size_t>(i)].school_name;
    return "School: " + ctx().current_school_code;
}

void change_school() {
    std::vector<std::string> words;
    for (int i = 1; i <= ctx().school_count; ++i) {
        const auto& e = ctx().school_table[static_cast<std::size_t>(i)];
        words.push_back(e.school_code + "  " + e.school_name);
    }
    words.push_back("Keep " + ctx().current_school_code);
    std::size_t pick = choose({"CHANGE THE SCHOOL WORKED ON", school_line()}, words);
    // Item index 0 is table entry 1. With three schools there are four items: indexes 0 to 2 pick
    // a school, and index 3, the Keep item, fails the test and changes nothing.
    if (pick + 1 < words.size()) ctx().current_school_code = ctx().school_table[pick + 1].school_code;
}

}  // namespace

const StandinMenu* find_menu(const std::string& name) {
    for (const auto& m : menus)
        if (m.name == name) return &m;
    return nullptr;
}

void load_schools() {
    auto& c = ctx();
    guarded(10, [&] {
        datafiles::LineFile f(schools_file_name, datafiles::LineFile::Mode::read);
        c.corner_tag = f.read_line().value_or("");
        c.title_suffix = f.read_line().value_or("");
        // The table is emptied before it is filled, so schools of an earlier load don't remain
        // when the file has fewer lines.
        c.school_table = {};
        c.school_count = 0;
        // Each school is one line of its own: a line without a name must not take the
        // next school's code for one.
        while (c.school_count < 5) {
            auto line = f.read_line();
            if (!line) break;
            std::size_t comma = line->find(',');
            // Without a comma find gives npos, and substr then takes the whole line as the code. A
            // line with no code is skipped and doesn't count towards the five.
            std::string code = trimmed(line->substr(0, comma));
            if (code.empty()) continue;
            std::string name = comma == std::string::npos ? std::string() : trimmed(line->substr(comma + 1));
            ++c.school_count;
            c.school_table[static_cast<std::size_t>(c.school_count)] = {"", code, name};
        }
    });
    for (int i = 1; i <= c.school_count; ++i)
        if (c.school_table[static_cast<std::size_t>(i)].school_code == c.current_school_code) return;
    c.current_school_code = c.school_count > 0 ? c.school_table[1].school_code : std::string();
}

void run_standin(const std::string& name) {
    const StandinMenu* menu = find_menu(name);
    // The lines below use menu without a test, so raise must not return.
    if (!menu) platform::raise(platform::code::no_case, "no menu called " + name);
    if (name == "MAINMNU") load_schools();
    std::vector<std::string> words;
    for (const auto& e : menu->entries) words.push_back(e.words);
    for (;;) {
        // The title is built in each round, because change_school may have altered the code it
        // shows.
        std::size_t pick = choose({menu->title, school_line()}, words);
        const MenuEntry& e = menu->entries[pick];
        if (!e.target.empty()) {
            // An entry without an option word leaves the one already in the context as it is.
            if (!e.option_word.empty()) ctx().option_word = e.option_word;
            hand_over(e.target);
        }
        if (e.action == Action::end_suite) return;
        if (e.action == Action::change_school) change_school();
    }
}

}  // namespace suite
