// RANKER2: sorts an account file by its account parts and leaves out the records the
// ledger programs marked as deleted.
#include "common/context.h"
#include "common/program.h"
#include "sorting/ledger_files.h"
#include "sorting/sorters.h"

namespace sorting {

// The test is case-sensitive and looks only at the first characters, so a name with a directory in
// front of it would count as an ordinary account file.
bool is_expenditure_account_file(std::string_view file_name) {
    return file_name.starts_with(ExpenditureAccountRecord::name_prefix);
}

int ranker2_record_length(std::string_view file_name) {
    return is_expenditure_account_file(file_name) ? ExpenditureAccountRecord::length : AccountRecord::length;
}

// The key as readable text: parts 12 and -5 give "  12  -5".
std::string ranker2_key_text(const std::vector<int>& parts) {
    std::string text;
    for (int part : parts) text += last_characters(part, 4);
    return text;
}

namespace {
template <class Layout>
TextKey key_of(const datafiles::Record& r) {
    // Four parts of four characters fill the 16 that text_key packs; a wider piece would push the
    // last part out of the key. The order is that of the characters, not of the values: "   5"
    // comes before "  -5", and that before "  12".
    constexpr int piece = 4;
    char text[Layout::parts.size() * piece];
    for (std::size_t i = 0; i < Layout::parts.size(); ++i)
        put_last_characters(r.get(Layout::parts[i]), piece, text + i * piece);
    return text_key(std::string_view(text, sizeof text));
}
}  // namespace

TextKey ranker2_key(const datafiles::Record& r, bool expenditure) {
    return expenditure ? key_of<ExpenditureAccountRecord>(r) : key_of<AccountRecord>(r);
}

// Both marks are needed: a record with first part -1 but another status stays in the file.
bool is_deleted_account(const datafiles::Record& r, bool expenditure) {
    auto first = expenditure ? ExpenditureAccountRecord::parts[0] : AccountRecord::parts[0];
    auto status = expenditure ? ExpenditureAccountRecord::account_status : AccountRecord::account_status;
    return r.get(first) == deleted_first_part && r.get(status) == deleted_status;
}

void ranker2_sort(const SortJob& job) {
    const bool expenditure = is_expenditure_account_file(job.file_name);
    SortPlan<TextKey> plan;
    plan.file_name = job.file_name;
    // The length follows from the file name; the job's own length and key offset are not used.
    plan.record_length = ranker2_record_length(job.file_name);
    plan.key_of = [expenditure](const datafiles::Record& r) { return ranker2_key(r, expenditure); };
    // Deleted records are still read and sorted; returning false here makes write_temp skip them,
    // so the new file is shorter by their number.
    plan.prepare = [expenditure](datafiles::Record& r, const TextKey&) { return !is_deleted_account(r, expenditure); };
    plan.screens = counted_screens();
    sort_file(plan);
}

void run_ranker2() { run_sort_job(ranker2_sort); }

}  // namespace sorting
