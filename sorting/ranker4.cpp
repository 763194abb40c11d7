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
    plan.screens = counted_screens();
    sort_file(plan);
}

void run_ranker4() { run_sort_job(ranker4_sort); }

}  // namespace sorting
