// The payroll check register ("REGISTER"): every check line of one month check file in
// file order, with its account, check number, dates, payee and amount, the total of
// each check, void marks and the total of voided checks; the same pass fills the
// account and category tables of the totals that follow.
#include <string>
#include <unordered_map>

#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "checkbook/register_totals.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "common/report_device.h"
#include "datafiles/checks.h"

namespace checkbook {

namespace {

using common::ctx;
using datafiles::CheckLine;
using datafiles::Record;
using datafiles::RecordFile;

constexpr std::string_view amount_picture = "####,###.##";
constexpr std::string_view void_mark = "**VOID**";
constexpr int void_mark_column = 118;

int ask_month(const Checkbook& book) {
    common::current_place() = place::register_month;
    common::new_line();
    common::print_line(" PAYROLL CHECK REGISTER");
    return ask_month_abbreviation(book, 1, " Enter the first 3 letters of the month to list   ", 51, 50);
}

// " Print totals only (Y or N) ? ": "Y" or "N"; other keys are ignored.
std::string ask_totals_only() {
    common::print(" Print totals only (Y or N) ? ");
    return yes_or_no() ? "Y" : "N";
}

class Register {
public:
    Register(Checkbook& book, RecordFile& month_file, std::string month)
        : book_(book), file_(month_file), month_(std::move(month)) {}

    void run() {
        common::current_place() = place::register_device;
        common::new_line();
        std::string device = common::choose_screen_or_printer();
        common::new_line();
        common::new_line();
        common::new_line();
        totals_only_ = ask_totals_only();
        common::clear_screen();
        dev_.open(device);
        dev_.page_length = page_length;
        dev_.show_report_screen();
        if (!dev_.is_screen()) {
            dev_.send_setup(common::ReportWidth::wide);
            dev_.heading = [this] { heading(); };
            if (lines_written()) {
                dev_.page = 0;
                heading();
            }
        } else if (lines_written()) {
            dev_.write_line(" PAYROLL CHECK REGISTER FOR " + month_);
            dev_.line_end();
        }
        read_lines();
        if (book_.abort_flag == abort_no) {
            if (lines_written()) closing_lines();
            print_register_totals(book_, dev_, tables_, month_, lines_written());
        }
        common::current_place() = place::register_end;
        common::clear_message_line();
        common::set_color(ctx().color_normal);
        dev_.end_report(common::ReportWidth::wide);
        common::guarded(place::register_end, [&] { dev_.close(); });
    }

private:
    bool lines_written() const { return totals_only_ == "N"; }

    void heading() {
        dev_.new_page();
        dev_.line_end();
        dev_.line_end();
        dev_.write("  PAYROLL CHECK REGISTER FOR " + month_);
        dev_.write_at(45, book_.district_name());
        dev_.write_at(106, "PAGE" + common::format_picture("###", dev_.page));
        dev_.line_end();
        dev_.line_end();
        dev_.write_at(41, "DATE");
        dev_.write_at(80, "DATE OF");
        dev_.line_end();
        dev_.write_at(1, "ACCOUNT");
        dev_.write_at(28, "CHECK #");
        dev_.write_at(41, "WRITTEN");
        dev_.write_at(52, "TO WHOM");
        dev_.write_at(80, "EXPENSE");
        dev_.write_at(90, "AMOUNT");
        dev_.write_at(104, "CHECK TOTAL");
        dev_.line_end();
        dev_.write_at(1, "-----------------------");
        dev_.write_at(28, "----------");
        dev_.write_at(41, "--------");
        dev_.write_at(52, "-------------------------");
        dev_.write_at(80, "--------");
        dev_.write_at(90, "-----------");
        dev_.write_at(104, "-----------");
        dev_.line_end();
        dev_.line = 7;
    }

    void read_lines() {
        common::current_place() = place::register_lines;
        const int records = file_.count();
        Record line;
        for (int e = 1; e <= records; ++e) {
            file_.read_into(e, line);
            const double number = line.get(CheckLine::check_number);
            const std::string status = line.get(CheckLine::check_status);
            const double amount = line.get(CheckLine::amount);
            if (e == 1) current_check_ = number;
            if (lines_written()) {
                // The previous line waits at column 104 for its check's total.
                if (number != current_check_) {
                    dev_.write(common::format_picture(amount_picture, check_total_));
                    current_check_ = number;
                    check_total_ = 0;
                }
                if (e > 1) {
                    if (previous_status_ == datafiles::check_status::void_check) dev_.write_at(void_mark_column, void_mark);
                    dev_.line_end();
                } else {
                    dev_.line -= 1;  // the first line of the register is not counted
                }
            }
            check_total_ += amount;
            if (lines_written())
                dev_.count_detail_line();
            else
                dev_.line += 1;
            Known& payee_known = payee_name(line);
            Known& account_known = account_text(line);
            const std::string& payee = payee_known.text;
            const std::string& account = account_known.text;
            if (lines_written()) {
                dev_.write_at(1, account);
                dev_.write_at(28, status == datafiles::check_status::unwritten
                                      ? std::string(" UNWRITTEN")
                                      : common::format_picture("##########", number));
                dev_.write_at(41, line.get(CheckLine::date_written));
                dev_.write_at(52, payee);
                dev_.write_at(80, line.get(CheckLine::date_of_expense));
                dev_.write_at(90, common::format_picture(amount_picture, amount));
                dev_.write("   ");
                previous_status_ = status;
            }
            if (status != datafiles::check_status::void_check) {
                add_to_table(tables_.accounts, account_known.entry, account, amount);
                add_to_table(tables_.categories, payee_known.entry,
                             line.get(CheckLine::payee_kind) == datafiles::payee_kind::salary ? salary_category : payee,
                             amount);
            } else {
                voided_total_ += amount;
            }
            if (dev_.interrupted(2)) {
                book_.abort_flag = std::string(abort_yes);
                return;
            }
        }
    }

    // A month names a few hundred accounts and payees over thousands of lines: each
    // text is made once, at its first line (the files do not change during the
    // report), and its totals entry is searched for once, at its first amount.
    struct Known {
        std::string text;
        std::size_t entry = TotalsTable::none;  // in the accounts table or the categories table
    };
    static void add_to_table(TotalsTable& table, std::size_t& entry, const std::string& key, double amount) {
        if (entry == TotalsTable::none)
            entry = table.add(key, amount);
        else
            table.add_to(entry, amount);
    }
    Known& account_text(const Record& line) {
        // The account number's bytes as stored: equal bytes give the same text.
        constexpr datafiles::Opaque account_bytes{CheckLine::account.offset, datafiles::AccountField::width};
        auto [it, fresh] = account_texts_.try_emplace(line.get(account_bytes));
        if (fresh) it->second.text = book_.account_text(line);
        return it->second;
    }
    // The payee's category entry: the salary category for a salary line, else the name.
    Known& payee_name(const Record& line) {
        // The name depends on the payee number and on whether the kind is salary.
        const int key = line.get(CheckLine::payee_number) * 2 +
                        (line.get(CheckLine::payee_kind) == datafiles::payee_kind::salary ? 1 : 0);
        auto [it, fresh] = payee_names_.try_emplace(key);
        if (fresh) it->second.text = book_.payee_name(line);
        return it->second;
    }

    void closing_lines() {
        dev_.write(common::format_picture(amount_picture, check_total_));
        if (previous_status_ == datafiles::check_status::void_check) dev_.write_at(void_mark_column, void_mark);
        dev_.line_end();
        if (voided_total_ != 0) {
            dev_.line_end();
            dev_.write("     TOTAL OF VOIDED CHECKS");
            // Shown as the negative amount it takes out of the month.
            dev_.write_at(104, common::format_picture(amount_picture, -voided_total_));
            dev_.line_end();
        }
    }

    Checkbook& book_;
    RecordFile& file_;
    std::string month_;
    common::ReportDevice dev_;
    std::string totals_only_;
    RegisterTables tables_;
    double current_check_ = 0, check_total_ = 0, voided_total_ = 0;
    std::string previous_status_;
    std::unordered_map<std::string, Known> account_texts_;  // by the account's bytes
    std::unordered_map<int, Known> payee_names_;
};

}  // namespace

void payroll_register(Checkbook& book) {
    book.abort_flag = std::string(abort_no);
    const int month = ask_month(book);
    const std::string abbreviation = book.month_abbreviation(month);
    RecordFile file;
    common::guarded(place::register_month, [&] {
        file.open(datafiles::month_check_file_name(abbreviation), CheckLine::length);
    });
    common::new_line();
    common::new_line();
    common::new_line();
    if (file.count() == 0) {
        common::set_color(ctx().color_warning);
        common::print(" NO EXPENSES FOR THAT MONTH ");
        common::set_color(ctx().color_normal);
        common::print(press_return_text);
        common::read_input_line();
        book.abort_flag = std::string(abort_yes);
        hand_back();
    }
    Register(book, file, abbreviation).run();
    hand_back();
}

}  // namespace checkbook
