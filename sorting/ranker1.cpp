// RANKER1: sorts the file SORT.DAT names by a number at the offset SORT.DAT gives, an
// integer or, for the files numbered by reals (voided checks, encumbrances, revenues,
// month check files), a double.
#include "common/context.h"
#include "common/program.h"
#include "sorting/sorters.h"

namespace sorting {

namespace {
bool has_at(std::string_view name, std::size_t pos, std::string_view part) {
    return name.size() >= pos + part.size() && name.substr(pos, part.size()) == part;
}
}  // namespace

int ranker1_key_width(std::string_view name) {
    // Character positions 4 to 6 and 5 to 7: a ledger stem + ".RE", a month + ".PAY".
    if (name.starts_with("VOID") || name.starts_with("ENCUMB") || has_at(name, 3, ".RE") || has_at(name, 4, "PAY"))
        return 8;
    return 2;
}

namespace {
template <class Key, class Field>
void sort_by(const SortJob& job, Field key_field) {
    SortPlan<Key> plan;
    plan.file_name = job.file_name;
    plan.record_length = job.record_length;
    plan.key_of = [key_field](const datafiles::Record& r) { return static_cast<Key>(r.get(key_field)); };
    plan.screens.reading = {{12, 30, reading_title}};
    sort_file(plan);
}
}  // namespace

void ranker1_sort(const SortJob& job) {
    if (ranker1_key_width(job.file_name) == 8)
        sort_by<double>(job, datafiles::Real8Field{job.key_offset});
    else
        sort_by<std::int16_t>(job, datafiles::Int16Field{job.key_offset});
}

void run_ranker1() { run_sort_job(ranker1_sort); }

}  // namespace sorting
