// RANKER4: sorts an expenditure file by its warrant number.
#include "common/context.h"
#include "common/program.h"
#include "sorting/ledger_files.h"
#include "sorting/sorters.h"

namespace sorting {

void ranker4_sort(const SortJob& job) {
    // Only the names are taken from SORT.DAT: the layout of an expenditure file is fixed.
    SortPlan<double> plan;
    plan.file_name = job.file_name;
    plan.record_length = ExpenditureRecord::length;
    plan.key_of = [](const datafiles::Record& r) { return r.get(ExpenditureRecord::warrant_number); };
    plan.prepare = [](datafiles::Record& r, const double& key) {
        r.set(ExpenditureRecord::warrant_number, key);
        return true;
    };
    plan.screens.normal_colour_first = true;
    plan.screens.clear_first = true;
    plan.screens.reading = {{12, 28, reading_title}};
    plan.screens.countdown_reading = true;
    plan.screens.writing = {12, 28, writing_title};
    plan.screens.countdown_writing = true;
    sort_file(plan);
}

void run_ranker4() {
    SortJob job = common::guarded(place::read_job, [] { return read_sort_job(); });
    ranker4_sort(job);
    common::hand_over(job.return_program);
}

}  // namespace sorting
