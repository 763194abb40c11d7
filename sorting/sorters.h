// The five programs of the sort utilities: RNKSEL, the menu that writes a sort job,
// and the four sorters. Each program's own rules live in its own file; what they
// share is in sort_engine.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/choice_menu.h"
#include "datafiles/record_file.h"
#include "sorting/sort_engine.h"

namespace sorting {

// RANKER1, RANKER2 and RANKER4: read the job of SORT.DAT, sort by it, hand over to the
// program the job names (sort_engine.cpp).
[[noreturn]] void run_sort_job(void (*sort)(const SortJob&));

// --- RNKSEL (rnksel.cpp) ---
// What a menu item does: a sort job for a sorter, or a hand-over to another menu.
struct SortOption {
    std::string_view words;
    int row;
    std::string_view sorter;     // "RANKER4" or "RANKER1"; empty for a menu
    std::string_view next_menu;  // the menu program of items 10 to 13
    int record_length;           // 0 where the sorter knows it (and for the menus)
    int key_offset;
};
const std::vector<SortOption>& sort_options();
// The title line and the thirteen items as the menu shows them.
std::vector<common::MenuLine> sort_menu_titles(std::string_view title_suffix);
std::vector<common::MenuLine> sort_menu_items();
// The name of the file item `choice` (1 to 9) sorts, for a school and ledger stem.
std::string sort_file_for(int choice, std::string_view ledger_stem, std::string_view school_code);
[[noreturn]] void run_rnksel();

// Each sorter's rankerN_sort runs the sort its job names and returns; run_rankerN
// reads the job, sorts and hands over.

// --- RANKER1 (ranker1.cpp) ---
// 8 (a double key) for the files that are numbered by reals, 2 (an integer) otherwise.
int ranker1_key_width(std::string_view file_name);
void ranker1_sort(const SortJob& job);
[[noreturn]] void run_ranker1();

// --- RANKER2 (ranker2.cpp) ---
bool is_expenditure_account_file(std::string_view file_name);
int ranker2_record_length(std::string_view file_name);
// The account parts of a record as one text key of four characters a part.
TextKey ranker2_key(const datafiles::Record& record, bool expenditure);
std::string ranker2_key_text(const std::vector<int>& parts);
bool is_deleted_account(const datafiles::Record& record, bool expenditure);
void ranker2_sort(const SortJob& job);
[[noreturn]] void run_ranker2();

// --- RANKER3 (ranker3.cpp) ---
// The year-to-date order: the ytd key of employee, slot and category.
TextKey ranker3_key(int employee, int slot, int category);
void ranker3_sort();
[[noreturn]] void run_ranker3();

// --- RANKER4 (ranker4.cpp) ---
void ranker4_sort(const SortJob& job);
[[noreturn]] void run_ranker4();

}  // namespace sorting
