// RNKSEL: the sort options menu. It writes the chosen sort into SORT.DAT and hands over
// to the sorter, which hands back here when it is done; the last four items leave for
// the suite's other menus.
#include <string>

#include "common/choice_menu.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "datafiles/sort_control.h"
#include "platform/errors.h"
#include "sorting/sorters.h"

namespace sorting {

namespace {

constexpr std::string_view menu_title = "SORT OPTIONS   ";
constexpr std::string_view own_name = "RNKSEL";
constexpr int title_row = 2, title_col = 27, item_col = 26, help_row = 20;

constexpr int menu_place = 200;
constexpr int sort_job_place = 300;

}  // namespace

// An option's place in this list, counted from 1, is its choice number: it sets the letter shown
// and the case taken in sort_file_for, so adding or moving a line means changing that switch too.
// Each line names either a sorter or a next menu, and the empty one decides what run_rnksel does.
// The last two numbers are the record length and the key's byte offset: a void record has 78 bytes
// with its key at 16.
const std::vector<SortOption>& sort_options() {
    static const std::vector<SortOption> options{
        {"Expenditures by warrant number", 4, "RANKER4", {}, 0, 0},
        {"Revenues by revenue number", 5, "RANKER1", {}, 55, 20},
        {"Voids by check number", 6, "RANKER1", {}, 78, 16},
        {"Encumbrances by PO number", 7, "RANKER1", {}, 78, 64},
        {"Funds by fund number", 8, "RANKER1", {}, 88, 30},
        {"Programs by number", 9, "RANKER1", {}, 23, 0},
        {"Functions by number", 10, "RANKER1", {}, 23, 0},
        {"Objects by number", 11, "RANKER1", {}, 23, 0},
        {"Sources by number", 12, "RANKER1", {}, 23, 0},
        {"Go to the Setup menu", 14, {}, "OPTSMNU", 0, 0},
        {"Go to the Input menu", 15, {}, "ENTMN", 0, 0},
        {"Go to the Output menu", 16, {}, "PRNMN", 0, 0},
        {"End Sort Options", 18, {}, "LEDGMNU", 0, 0},
    };
    return options;
}

std::vector<common::MenuLine> sort_menu_titles(std::string_view title_suffix) {
    return {{title_row, title_col, std::string(menu_title) + std::string(title_suffix)}};
}

std::vector<common::MenuLine> sort_menu_items() {
    std::vector<common::MenuLine> items;
    const auto& options = sort_options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Code 64 + 0 + 1 is 65, "A", for the first item; the thirteenth would get "M" and is
        // changed below.
        std::string text(1, static_cast<char>(64 + i + 1));
        text += " - ";
        text += options[i].words;
        items.push_back({options[i].row, item_col, text});
    }
    // The last item is always chosen by "Z".
    items.back().text[0] = 'Z';
    return items;
}

// RANKER1 picks the key type from the name built here. "VOID", "ENCUMB" or ".RE" from the fourth
// character on means an 8-byte real, anything else here a 2-byte integer, so case 2 relies on a
// stem of three characters.
std::string sort_file_for(int choice, std::string_view ledger_stem, std::string_view school_code) {
    std::string stem(ledger_stem), code(school_code);
    switch (choice) {
    case 1: return stem + ".EX" + code;
    case 2: return stem + ".RE" + code;
    case 3: return "VOID.EX" + code;
    case 4: return "ENCUMB." + code;
    case 5: return "FUNDS." + code;
    case 6: return "AD.P" + code;
    case 7: return "AD.F" + code;
    case 8: return "AD.O" + code;
    case 9: return "AD.S" + code;
    }
    // The items that lead to menus have no file and would end here; run_rnksel calls this only for
    // options with a sorter.
    platform::raise(platform::code::no_case, "sort option " + std::to_string(choice));
}

void run_rnksel() {
    using common::ctx;
    common::guarded(menu_place, [] {
        common::choose_item(sort_menu_titles(ctx().title_suffix), sort_menu_items(), help_row);
    });
    // The menu leaves its result in the shared context; it is checked before it is used as an
    // index, 1 standing for element 0.
    const int choice = ctx().menu_choice;
    const auto& options = sort_options();
    if (choice < 1 || choice > static_cast<int>(options.size()))
        platform::raise(platform::code::no_case, "menu choice " + std::to_string(choice));
    const SortOption& option = options[static_cast<std::size_t>(choice - 1)];

    common::guarded(sort_job_place, [&] {
        using datafiles::PassInfoRecord;
        using datafiles::SortControlRecord;
        datafiles::RecordFile control(std::string(SortControlRecord::file_name), SortControlRecord::length);
        datafiles::RecordFile passinfo(datafiles::passinfo_file_name(ctx().current_school_code),
                                       PassInfoRecord::length);
        // This is read for menu items too, though only a sort job needs the stem.
        const std::string stem = passinfo.read(1).get(PassInfoRecord::ledger_stem);
        if (!option.sorter.empty()) {
            // For RANKER4 the length and key fields stay zero: it knows its file's layout.
            datafiles::Record job(SortControlRecord::length);
            // run_sort_job hands over to the program named here once the file is sorted, which
            // brings the operator back to this menu.
            job.set(SortControlRecord::return_program, own_name);
            job.set(SortControlRecord::sort_file_name, sort_file_for(choice, stem, ctx().current_school_code));
            job.set(SortControlRecord::sort_record_length, static_cast<std::int16_t>(option.record_length));
            job.set(SortControlRecord::sort_key_offset, static_cast<std::int16_t>(option.key_offset));
            control.write(1, job);
        }
        // Closed before the hand-over, because the sorter opens SORT.DAT itself to read record 1.
        control.close();
        passinfo.close();
    });
    // Choice 2 goes to RANKER1, choice 13 to LEDGMNU.
    common::hand_over(std::string(option.sorter.empty() ? option.next_menu : option.sorter));
}

}  // namespace sorting
