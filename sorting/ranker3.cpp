// RANKER3: puts DEDUCT.YTD into the order of its ytd keys (employee, pay-account slot,
// category), the order the year-to-date lookup searches it in.
#include "common/context.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "sorting/sorters.h"

namespace sorting {

namespace {
constexpr std::string_view ytd_title = "SORTING THE YTD DEDUCTIONS";
constexpr std::string_view next_program = "FILEKIT";
}  // namespace

double ranker3_key(int employee, int slot, int category) {
    return last_characters_value(employee, 3) * 10000.0 + last_characters_value(slot, 2) * 100.0 +
           last_characters_value(category, 2);
}

void ranker3_sort() {
    using datafiles::YtdRecord;
    SortPlan<double> plan;
    plan.file_name = std::string(YtdRecord::file_name);
    plan.record_length = YtdRecord::length;
    plan.key_of = [](const datafiles::Record& r) {
        return ranker3_key(r.get(YtdRecord::ytd_employee), r.get(YtdRecord::ytd_slot), r.get(YtdRecord::ytd_category));
    };
    plan.screens.clear_first = true;
    plan.screens.reading = {{10, 26, ytd_title}, {12, 28, reading_title}};
    plan.screens.countdown_reading = true;
    plan.screens.countdown_writing = true;
    sort_file(plan);
}

void run_ranker3() {
    ranker3_sort();
    common::hand_over(std::string(next_program));
}

}  // namespace sorting
