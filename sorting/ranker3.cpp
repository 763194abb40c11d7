// RANKER3: puts DEDUCT.YTD into the order of its ytd keys (employee, pay-account slot,
// category), the order the year-to-date lookup searches it in.
#include "common/context.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "datafiles/lookups.h"
#include "sorting/sorters.h"

namespace sorting {

namespace {
constexpr std::string_view ytd_title = "SORTING THE YTD DEDUCTIONS";
constexpr std::string_view next_program = "FILEKIT";
}  // namespace

// The ytd key itself, the text the year-to-date lookup compares: employee numbers from
// 1000 up keep their last three characters ("005" for 1005, between 99 and 100), slots
// and categories from 100 up their last two. Sorting by the last digits' values instead
// (1005 next to 5) would leave the file out of the order the lookup searches, and the
// lookup would then miss records of other employees too.
TextKey ranker3_key(int employee, int slot, int category) {
    return text_key(datafiles::ytd_key(employee, slot, category));
}

void ranker3_sort() {
    using datafiles::YtdRecord;
    SortPlan<TextKey> plan;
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
