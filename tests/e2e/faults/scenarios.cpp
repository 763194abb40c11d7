/*
 * Builds the table of program runs used by the fault tests. Each builder returns a Scenario that
 * is only data and closures: setup fills a sandbox with the input files, options gives the run its
 * context or arguments, keys holds the keystrokes, and files lists each watched file with a record
 * length and a Rule. Nothing touches the disk while the table is built; the closures do their work
 * when called with a sandbox. File names, key strings and record contents within one builder
 * depend on each other, so they have to be changed together. The functions at the end gather the
 * builders into the full list and the list of runs that change data.
 */
#include "tests/e2e/faults/scenarios.h"

#include <sys/stat.h>

#include <cstdint>

#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/sort_control.h"
#include "datafiles/users.h"
#include "sorting/ledger_files.h"
#include "tests/e2e/checkbook/fixtures.h"
#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"
#include "tests/e2e/posting/district.h"
#include "tests/e2e/sorting/fixtures.h"
#include "tests/e2e/statements/fixture.h"
#include "tests/e2e/taxreports/district.h"

namespace walk {

namespace {

using datafiles::Record;

// ---- the sorters: a small file in the reverse of its order; the file is never lost.

struct SortJob {
    const char* sorter;
    std::string file;
    // Length in bytes of one record; it sizes the records that setup builds and is also the length
    // under which the file is watched.
    int length;
    // Contents for SORT.DAT. When this is empty, sorter() neither writes SORT.DAT nor puts it on
    // the watched list.
    std::string sort_dat;
    // Writes the sort key of record i. This is a plain function pointer, so only lambdas without
    // captures fit; they can still use sort_records because it is a namespace constant.
    void (*key)(Record&, int);
};

// The keys run as sort_records - i, so record 0 gets 24 and record 23 gets 1: all different and
// exactly descending. The tag letters run from 'a' to 'x', and a count above 26 would run past
// 'z'.
constexpr int sort_records = 24;

std::vector<SortJob> sort_jobs() {
    using sort_fixtures::sort_job;
    // In the FUNDS.A entry the 88 and the 30 each appear twice: the record length and the field
    // number given to the sort job must match the length and the Int16Field that the lambda fills,
    // or the file would not start in reverse order.
    return {
        {"RANKER1", "FUNDS.A", 88, sort_job("RNKSEL", "FUNDS.A", 88, 30),
         [](Record& r, int i) { r.set(datafiles::Int16Field{30}, static_cast<std::int16_t>(sort_records - i)); }},
        {"RANKER2", "REV.A", sorting::AccountRecord::length, sort_job("RNKSEL", "REV.A", 0, 0),
         [](Record& r, int i) {
             r.set(sorting::AccountRecord::parts[0], static_cast<std::int16_t>(sort_records - i));
             r.set(sorting::AccountRecord::account_status, "A");
         }},
        {"RANKER3", "DEDUCT.YTD", datafiles::YtdRecord::length, "",
         [](Record& r, int i) {
             r.set(datafiles::YtdRecord::ytd_employee, static_cast<std::int16_t>(sort_records - i));
             // Slot and category are the same in each record, so among these three fields only the
             // employee number tells the records apart.
             r.set(datafiles::YtdRecord::ytd_slot, std::int16_t{1});
             r.set(datafiles::YtdRecord::ytd_category, std::int16_t{1});
         }},
        {"RANKER4", "ABC.EXA", sorting::ExpenditureRecord::length, sort_job("RNKSEL", "ABC.EXA", 0, 0),
         [](Record& r, int i) { r.set(sorting::ExpenditureRecord::warrant_number, double(sort_records - i)); }},
    };
}

Scenario sorter(const SortJob& job) {
    Scenario s;
    s.label = job.sorter;
    s.executable = s.log_name = job.sorter;
    // The job is captured by value because the closure outlives the vector returned by
    // sort_jobs(), which is gone once the loop in sorters() ends.
    s.setup = [job](const e2e::Sandbox& box) {
        std::string bytes;
        for (int i = 0; i < sort_records; ++i) {
            // Each record is first filled with its own letter and then gets its key, so it can
            // still be recognised after it has moved to another place in the file.
            Record r = sort_fixtures::tagged(job.length, static_cast<char>('a' + i));
            job.key(r, i);
            bytes += r.bytes();
        }
        box.write(job.file, bytes);
        if (!job.sort_dat.empty()) box.write("SORT.DAT", job.sort_dat);
    };
    s.options = [](const e2e::Sandbox&) {
        e2e::RunOptions o;
        o.context_json = sort_fixtures::suite_context();
        return o;
    };
    s.files = {{job.file, job.length, Rule::whole}};
    s.rerun_completes = true;
    // The 24 here is the record length of SORT.DAT and has nothing to do with sort_records.
    if (!job.sort_dat.empty()) s.files.push_back({"SORT.DAT", 24, Rule::whole});
    return s;
}

}  // namespace



// ---- ROLLUP: the April posting of the posting tests' district; all six files together.

Scenario rollup() {
    Scenario s;
    s.label = "ROLLUP";
    s.executable = s.log_name = "ROLLUP";
    s.setup = [](const e2e::Sandbox& box) { post::april_district().write(box); };
    s.options = [](const e2e::Sandbox&) {
        e2e::RunOptions o;
        o.context_json = post::context();
        return o;
    };
    s.keys = post::rollup_keys_april;
    // The names are taken from the same district that setup writes, so a file added to
    // april_district() is watched without a change here. Only the names are used, not the bytes.
    for (const auto& [name, bytes] : post::april_district().files()) s.files.push_back({name, 1, Rule::whole});
    s.all_or_nothing = true;
    return s;
}

// ---- CHKBOOK: returned checks change check lines in place, record by record.

Scenario chkbook_returned() {
    Scenario s;
    s.label = "CHKBOOK RETURNED";
    s.executable = s.log_name = "CHKBOOK";
    s.setup = [](const e2e::Sandbox& box) {
        chk::write_district(box);
        chk::install_wagemnu(box);
        // Number 1001 is outstanding here and also stands on two lines of JUL.PAY, for 100 and
        // 200.5, so one typed number meets several lines in two files. Numbers 900 and 1003 are
        // not typed and serve as neighbours.
        box.write("OUTSTAND.PAY", chk::outstanding_file({{.payee = "HOLT, EDWARD", .amount = 50, .number = 1001},
                                                         {.payee = "REED, GLORIA", .amount = 70, .number = 900}}));
        box.write("JUL.PAY", chk::month_file({{.payee = 1, .amount = 100, .number = 1001},
                                              {.payee = 2, .amount = 999, .number = 1003},
                                              {.payee = 1, .amount = 200.5, .number = 1001}}));
        box.write("MAR.PAY", chk::month_file({{.payee = 2, .amount = 1234.5, .number = 1004, .written = "03-29-91"}}));
    };
    s.options = [](const e2e::Sandbox& box) {
        e2e::RunOptions o;
        o.context_json = chk::context(box, "RETURNED");
        return o;
    };
    // 1001 is in OUTSTAND.PAY and JUL.PAY, 1004 only in MAR.PAY, and 7777 in none of the files,
    // which covers a number that is not found.
    s.keys = jobs::check_numbers({"1001", "1004", "7777"}) + "{Enter}";
    s.answer_again = "{Enter}";
    s.rerun_completes = true;
    s.files = {{"OUTSTAND.PAY", datafiles::OutstandingLine::length, Rule::record_by_record},
               {"JUL.PAY", datafiles::CheckLine::length, Rule::record_by_record},
               {"MAR.PAY", datafiles::CheckLine::length, Rule::record_by_record},
               {chk::report_file, 1, Rule::report}};
    return s;
}

// ---- CHKBOOK: voided checks change lines in place; manual entry and the cash register
// append whole records.

Scenario chkbook_base(const std::string& label, const std::string& option_word) {
    // Shared start of the void, manual entry and cash scenarios; the caller still has to fill in
    // setup, keys and files. It sets answer_again to one Enter, which a caller must clear if it
    // does not want it, as manual entry and cash do.
    Scenario s;
    s.label = label;
    s.executable = s.log_name = "CHKBOOK";
    // option_word is copied into the closure because the argument is a temporary string that ends
    // with the call to chkbook_base.
    s.options = [option_word](const e2e::Sandbox& box) {
        e2e::RunOptions o;
        o.context_json = chk::context(box, option_word);
        return o;
    };
    s.answer_again = "{Enter}";
    return s;
}

Scenario chkbook_voided() {
    Scenario s = chkbook_base("CHKBOOK VOID", "VOID");
    s.setup = [](const e2e::Sandbox& box) {
        // Eight blanks fill the written date, the same width as a date such as 03-29-91.
        const std::string blank8(8, ' ');
        chk::write_district(box);
        chk::install_wagemnu(box);
        box.write("OUTSTAND.PAY", chk::outstanding_file({{.payee = "HOLT, EDWARD", .amount = 50, .number = 2001},
                                                         {.payee = "REED, GLORIA", .amount = 70, .number = 900}}));
        box.write("JUL.PAY", chk::month_file({{.payee = 1, .amount = 100, .number = 2001, .status = "3"},
                                              {.payee = 2, .amount = 25, .number = 0, .status = "1", .written = blank8},
                                              {.payee = 3, .amount = 60, .number = 2002}}));
        box.write("AUG.PAY", chk::month_file({{.kind = "D", .payee = 2, .amount = 15.5, .number = 0, .status = "1",
                                               .written = blank8},
                                              {.payee = 1, .amount = 70, .number = 2003}}));
    };
    // 2001 is outstanding and is also a JUL.PAY line with status 3. 0 is the number of two lines,
    // 25 in JUL.PAY and 15.5 in AUG.PAY, both with a blank date. 2002 is an ordinary JUL.PAY line,
    // while 900 and 2003 are left alone.
    s.keys = jobs::check_numbers({"2001", "0", "2002"}) + "{Enter}";
    s.files = {{"OUTSTAND.PAY", datafiles::OutstandingLine::length, Rule::record_by_record},
               {"JUL.PAY", datafiles::CheckLine::length, Rule::record_by_record},
               {"AUG.PAY", datafiles::CheckLine::length, Rule::record_by_record},
               {chk::report_file, 1, Rule::report}};
    s.rerun_completes = true;
    return s;
}

// Unlike the runs that change lines in place, this one and the cash run leave rerun_completes
// unset, since the same keys typed again enter a further record.
Scenario chkbook_manual_entry() {
    Scenario s = chkbook_base("CHKBOOK ENTER", "ENTER");
    s.setup = [](const e2e::Sandbox& box) {
        chk::write_district(box, "Y", "Y");
        chk::install_wagemnu(box);
        // The account typed in keys, 110, 11, 1000, 120, is the first of these budget lines;
        // change both together.
        box.write("BUDGET", jobs::budget_file({{110, 11, 1000, 120, "E"}, {240, 21, 3100, 210, "H"}}));
        // One line is already in the month that the keys choose, so the new check is appended
        // after existing data and not to an empty file.
        box.write("OCT.PAY", chk::month_file({{.payee = 1, .amount = 10, .number = 3001}}));
    };
    // Into October: one check, its fields typed, no change, no other check.
    s.keys = "Yoct{Enter}10-15-90{Enter}S{Enter}2{Enter}1234.5{Enter}{Enter}110{Enter}11{Enter}1000{Enter}120{Enter}"
             "zzz{Enter}qq{Enter}{Enter}N";
    s.files = {{"OCT.PAY", datafiles::CheckLine::length, Rule::appended}, {"BUDGET", 1, Rule::whole}};
    s.answer_again.clear();
    return s;
}

Scenario chkbook_cash() {
    Scenario s = chkbook_base("CHKBOOK CASH", "CASH");
    s.setup = [](const e2e::Sandbox& box) {
        chk::write_district(box);
        chk::install_wagemnu(box);
        // The typed answers I, 500, GENERAL FUND and TRANSFER follow the same field order as this
        // opening record, which stays in front of the appended one.
        box.write("CASH.PAY", jobs::cash_file({{"04-01-91", "I", 100, "COUNTY OFFICE", "OPENING"}}));
    };
    // Enter: one transaction of today, no change; no other; quit.
    s.keys = "EY{Enter}I{Enter}500{Enter}GENERAL FUND{Enter}TRANSFER{Enter}{Enter}NQ";
    s.files = {{"CASH.PAY", datafiles::CashTransaction::length, Rule::appended}};
    s.answer_again.clear();
    return s;
}

// ---- GATEKPR: reads its settings and USERS.DAT, changes no file.

Scenario gatekpr() {
    Scenario s;
    s.label = "GATEKPR";
    s.executable = s.log_name = "GATEKPR";
    s.setup = [](const e2e::Sandbox& box) {
        box.mkdir("prog");
        box.mkdir("station");
        datafiles::Record r(datafiles::UserRecord::length);
        r.set(datafiles::UserRecord::user_name, "CLERK");
        // The stored password is encoded with a key made from the default sign-on texts, and must
        // encode the same text that keys types, or the sign-on would not match.
        auto key = datafiles::scramble_key(datafiles::default_signon_texts());
        datafiles::UserRecord::password.write_to(r, datafiles::encode_password("Secret", key));
        for (int a = 1; a <= 5; ++a) r.set(datafiles::UserRecord::access_codes.at(a), std::int16_t{750});
        // Printer number 1 goes with the file station/PRINTER1.CFG written below.
        r.set(datafiles::UserRecord::printer_number, std::int16_t{1});
        // The data directory is the sandbox itself, so that ERROR.LOG is found there
        // before and after the sign-on changes to it.
        r.set(datafiles::UserRecord::data_directory, box.path() + "/");
        for (int i = 1; i <= 6; ++i) r.set(datafiles::UserRecord::colors.at(i), std::int16_t{7});
        box.write("prog/USERS.DAT", r.bytes());
        // A shell script that ends at once with success, so a menu started from prog returns
        // without waiting for keys. It needs the execute permission set on the next line to be
        // started as a program.
        box.write("prog/MAINMNU", "#!/bin/sh\nexit 0\n");
        ::chmod(box.file("prog/MAINMNU").c_str(), 0755);
        box.write("station/CONFIG.DAT", "\r\nN\r\n");
        box.write("station/PRINTER1.CFG", "Laser\r\n/dev/null\r\n[INIT]\r\n[ON]\r\n[OFF]\r\nN\r\n66,7\r\n-1\r\n");
    };
    s.options = [](const e2e::Sandbox& box) {
        e2e::RunOptions o;
        o.args = {box.file("prog") + "/", box.file("station") + "/"};
        return o;
    };
    s.keys = "Secret{Enter}";
    s.files = {{"prog/USERS.DAT", 1, Rule::whole}, {"station/CONFIG.DAT", 1, Rule::whole},
               {"station/PRINTER1.CFG", 1, Rule::whole}};
    return s;
}

// ---- the report programs: nothing changes but the report.

const std::vector<std::string> payroll_files = {"SCHOOL.DAT",   "EMPLOYEE.DAT", "EMPLOYEE.ACT",
                                                "EMPLOYEE.DED", "DEDCONT.CAT",  "DEDUCT.YTD"};

// The log name differs from the executable here, so the two are set separately and not in one
// chained assignment.
Scenario taxsum() {
    Scenario s;
    s.label = "TAX-SUM";
    s.executable = "TAX-SUM";
    s.log_name = "FEDSTAT";
    s.setup = [](const e2e::Sandbox& box) {
        taxfix::standard_district().write(box);
        taxfix::make_program_dir(box);
    };
    s.options = [](const e2e::Sandbox& box) {
        e2e::RunOptions o;
        o.context_json = taxfix::context(box);
        return o;
    };
    s.keys = "3SM9{Enter}P{Enter}Z";  // FICA by school for September, to the disk file
    // The payroll files are inputs only. payroll_files is a vector built at program start, so
    // neither this function nor stubprt() may be called from a static initializer in another
    // source file, which could run first.
    for (const std::string& f : payroll_files) s.files.push_back({f, 1, Rule::whole});
    s.files.push_back({"REPORT.TXT", 1, Rule::report});
    s.answer_again = "{Enter}";
    return s;
}

stubprt_test::District statement_district() {
    using stubprt_test::PayAccount;
    stubprt_test::District d;
    // Deductions refer to these by position counting from 1, so the 3 used below is FICA.
    d.categories = {"FEDERAL INCOME TAX", "STATE RETIREMENT SYS", "FICA"};
    PayAccount a{{11, 100, 2130, 610}, "E", 2000.00};
    a.posted[0] = 1500.00;
    // The FICA amount is 7.65 percent of the account's amount: 2000.00 gives 153.00 here, and
    // 900.00 gives 68.85 for the second employee.
    a.deductions = {{1, 200.00, 400.00, 0.00}, {3, 153.00, 306.00, 153.00, {11, 100, 2130, 620}}};
    PayAccount b{{11, 100, 2130, 611}, "H", 900.00};
    b.deductions = {{3, 68.85, 68.85, 68.85, {11, 100, 2130, 620}, "H"}};
    // The employee list takes copies of a and b, so both must be complete before this line.
    d.employees = {{"ADAMS, JOHN", "A", {a}}, {"BAKER, MARY", "A", {b}}};
    // Holds the accounts used above with their letters. Account 620 is listed under both E and H
    // because the second employee's FICA names it with H.
    d.budget = {{{11, 100, 2130, 610}, "E"}, {{11, 100, 2130, 611}, "H"}, {{11, 100, 2130, 620}, "E"},
                {{11, 100, 2130, 620}, "H"}};
    return d;
}

Scenario stubprt(bool printer) {
    Scenario s;
    s.label = printer ? "STUBPRT printer" : "STUBPRT";
    s.executable = s.log_name = "STUBPRT";
    s.setup = [](const e2e::Sandbox& box) { stubprt_test::write_district(box, statement_district()); };
    s.options = [printer](const e2e::Sandbox& box) {
        e2e::RunOptions o;
        // The context value is JSON text, so the path carries its own quotation marks. The device
        // is a plain path inside the sandbox, and the same lp0 is watched as the report below.
        o.context_json = printer ? stubprt_test::context({{"printer_device", "\"" + box.file("lp0") + "\""}})
                                 : stubprt_test::context();
        return o;
    };
    // The period date accepted, every employee's statement, then the ledger summary.
    s.keys = printer ? "{Enter}A1Z" : "{Enter}A{Enter}1Z";
    for (const std::string& f : payroll_files) s.files.push_back({f, 1, Rule::whole});
    s.files.push_back({"BUDGET", 1, Rule::whole});
    s.files.push_back({printer ? "lp0" : "REPORT.TXT", 1, Rule::report});
    s.prints = printer;
    if (!printer) s.answer_again = "{Enter}";
    return s;
}

// ---- RNKSEL: writes the sort job into SORT.DAT and starts the sorter.

Scenario rnksel() {
    Scenario s;
    s.label = "RNKSEL";
    s.executable = s.log_name = "RNKSEL";
    s.setup = [](const e2e::Sandbox& box) {
        Record p(datafiles::PassInfoRecord::length);
        p.set(datafiles::PassInfoRecord::ledger_stem, "ABC");
        // The "1" here, the school code in the context and the name in the watched list must
        // agree, because the pass file name is made from that code.
        box.write(datafiles::passinfo_file_name("1"), p.bytes());
        // Exactly one record of x's, so old contents can be told apart from a sort job written
        // over them.
        box.write("SORT.DAT", std::string(datafiles::SortControlRecord::length, 'x'));
    };
    s.options = [](const e2e::Sandbox&) {
        e2e::RunOptions o;
        o.context_json = sort_fixtures::suite_context({{"current_school_code", "\"1\""}});
        return o;
    };
    s.keys = "E";  // the fund file: RANKER1 sorts FUNDS.1 and hands back to RNKSEL
    s.files = {{"SORT.DAT", datafiles::SortControlRecord::length, Rule::whole},
               {datafiles::passinfo_file_name("1"), datafiles::PassInfoRecord::length, Rule::whole}};
    return s;
}

// Keeps the order of sort_jobs(), RANKER1 to RANKER4.
std::vector<Scenario> sorters() {
    std::vector<Scenario> all;
    for (const SortJob& j : sort_jobs()) all.push_back(sorter(j));
    return all;
}

// Ten runs listed by hand plus the four sorters make fourteen; STUBPRT is there twice, once to
// disk and once to the printer.
std::vector<Scenario> scenarios() {
    std::vector<Scenario> all = {rollup(),       chkbook_returned(),     chkbook_voided(), chkbook_manual_entry(),
                                 chkbook_cash(), taxsum(),               stubprt(false),   stubprt(true),
                                 gatekpr(),      rnksel()};
    for (const Scenario& s : sorters()) all.push_back(s);
    return all;
}

// The same list without TAX-SUM, both STUBPRT runs and GATEKPR, which leave the data files as they
// were; that makes six plus four sorters. A new scenario that changes data has to be added both
// here and in scenarios().
std::vector<Scenario> changing_scenarios() {
    std::vector<Scenario> all = {rollup(),       chkbook_returned(), chkbook_voided(), chkbook_manual_entry(),
                                 chkbook_cash(), rnksel()};
    for (const Scenario& s : sorters()) all.push_back(s);
    return all;
}

}  // namespace walk
