// Manual check entry ("ENTER"): check lines typed by hand into the month check file of
// one fiscal month, as unwritten lines to be written later (for example to replace a
// voided check). Each line gets a payee, an amount, a date of expense and an account
// that must exist in BUDGET; nothing but the month check file is changed.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/account.h"
#include "datafiles/budget.h"
#include "datafiles/checks.h"
#include "datafiles/lookups.h"
#include "datafiles/record_file.h"

namespace checkbook {

namespace {

using common::ctx;
using datafiles::CheckLine;
using datafiles::Record;
using datafiles::RecordFile;

constexpr int place_open_month = place::manual_entry + 10;
constexpr int place_open_budget = place::manual_entry + 20;
constexpr int place_append = place::manual_entry + 30;

constexpr std::string_view opening_text[] = {
    " This option allows you to manually enter payroll checks to be ",
    " written later.  Entries here can be used to allow for writing ",
    " another check after a check has been voided. ",
    "",
    " You will have to make any necessary changes in the Budget ",
    " Journal if entering a check here changes the amount that should ",
    " have been transferred. ",
    "",
};
constexpr std::string_view first_question = " Do you want to enter checks (Y or N) ? ";
constexpr std::string_view another_question = " Do you want to enter another check (Y or N) ? ";

constexpr std::string_view entering_title = " ENTERING A CHECK ";
// The widest labels take 33 columns, so the values line up right behind them.
constexpr int value_col = 34;  // every value of the form
// Leaves room for the three-digit payee number at columns 34 to 36.
constexpr int payee_name_col = 40;
constexpr int payee_name_width = 25;  // the wider of the two payee names
// The message rows lie below the form, whose last possible row is 14, so blanking them never
// touches a value.
constexpr int prompt_row = 21;        // the payee question and the invalid-account message
constexpr int question_row = 22;      // the try-again question
constexpr int change_row = 18;

// Rows of the form.
constexpr int type_row = 4, payee_row = 5, amount_row = 6, date_row = 7, account_row = 8;
constexpr int fund_row = 9, program_row = 10, function_row = 11, object_row = 12;

// Puts the question at the current cursor position, so callers that need a certain row must locate
// it first.
bool ask(std::string_view question) {
    common::show_cursor(true);
    common::print(question);
    return yes_or_no();
}

// Leaves the answer in the shared input_text, to be taken before the next field is edited.
void edit_text(int row, int width) {
    common::locate(row, value_col);
    int decimals = 0;
    common::edit_field(width, decimals, "N", "Y");
}

// A blank field or letters give 0, which the callers must reckon with.
double edit_number(int row, int width, int decimals) {
    common::locate(row, value_col);
    common::edit_field(width, decimals, "Y", "N");
    return common::decimal_value(ctx().input_text);
}

// Wipes only the given number of columns, so the width must cover the text that was shown there.
void blank_row(int row, int width) {
    common::set_color(ctx().color_normal);
    common::locate(row, 1);
    common::print(std::string(static_cast<std::size_t>(width), ' '));
}

// Takes one check at a time through the form and appends it to the month file. The expense date
// and the last account carry over from check to check. The abort flag in the shared Checkbook is
// how ask_account tells enter_check to drop the current line.
class ManualEntry {
public:
    explicit ManualEntry(Checkbook& book) : book_(book) {}

    void run() {
        common::set_color(ctx().color_normal);
        for (std::string_view line : opening_text) common::print_line(line);
        if (!ask(first_question)) return;
        // Asked once, so all checks entered in one run go to the same month file.
        ask_month_and_date();
        for (;;) {
            enter_check();
            common::new_line();
            common::new_line();
            common::new_line();
            if (!ask(another_question)) return;
        }
    }

private:
    // The school's flags decide whether these account parts have a row on the form and are asked
    // for at all.
    bool operating_unit_asked() const { return book_.operating_unit_flag() == "Y"; }
    bool project_reporter_asked() const { return book_.project_reporter_flag() == "Y"; }
    int operating_unit_row() const { return 13; }
    // The project reporter moves up to row 13 when there is no operating unit row above it.
    int project_reporter_row() const { return operating_unit_asked() ? 14 : 13; }

    void ask_month_and_date() {
        const int month = ask_month_abbreviation(book_, 2, " Enter checks for the month of   ", 34, 45);
        common::new_line();
        common::new_line();
        common::print(" Enter the date for the expenses  ");
        // The row depends on how much was written before, so it is read from the cursor. The
        // prompt is 34 characters long, which puts the date and its field at column 35.
        const int row = common::cursor_row();
        common::print(ctx().today);
        common::locate(row, 35);
        int width = 8, decimals = 0;
        common::edit_field(width, decimals, "N", "Y");
        // Kept as a copy, because later fields replace input_text; each new check starts with this
        // date.
        expense_date_ = ctx().input_text;
        common::guarded(place_open_month, [&] {
            month_file_.open(datafiles::month_check_file_name(month), CheckLine::length);
        });
        // Opening BUDGET and building the index form one step. The index is built once per run,
        // and ask_account checks each account against it.
        common::guarded(place_open_budget, [&] {
            budget_.open(std::string(datafiles::BudgetRecord::file_name), datafiles::BudgetRecord::length);
            budget_index_.build(budget_);
        });
    }

    // Fills in a new line, has each item asked once, then allows changes until 0 is typed. Nothing
    // is written before the end, so an abandoned check leaves no trace in the month file.
    void enter_check() {
        common::set_color(ctx().color_normal);
        common::clear_screen();
        common::new_line();
        common::print_line(entering_title);
        common::new_line();
        // Cleared for each check, so that giving up on one does not end the next.
        book_.abort_flag = std::string(abort_no);

        Record line(CheckLine::length);
        // The blank kind differs from both valid kinds, so the first ask_type always goes on to
        // ask for the payee. That is why ask_payee is not called below.
        line.set(CheckLine::payee_kind, " ");
        line.set(CheckLine::payee_number, std::int16_t{0});
        line.set(CheckLine::amount, 0.0);
        line.set(CheckLine::date_of_expense, expense_date_);
        // No date written and check number 0 go with the unwritten status set below.
        line.set(CheckLine::date_written, "");
        line.set(CheckLine::check_number, 0.0);
        line.set(CheckLine::check_status, datafiles::check_status::unwritten);
        line.set(CheckLine::account, account_);

        // The form comes first because the questions that follow open their fields on it.
        write_form(line);
        ask_type(line);
        ask_amount(line);
        ask_date(line);
        ask_account(line);
        // Skipped altogether when the account was given up in the first round, and left when that
        // happens during a change.
        while (book_.abort_flag == abort_no) {
            common::set_color(ctx().color_normal);
            common::locate(change_row, 2);
            common::print("Enter the number of the item to change (0=Quit)   0");
            common::locate(change_row, 52);
            int width = 1, decimals = 0;
            common::edit_field(width, decimals, "Y", "N");
            const long item = std::lround(common::decimal_value(ctx().input_text));
            // A blank answer also gives 0 and ends the changes.
            if (item == 0) break;
            switch (item) {
                case 1: ask_type(line); break;
                case 2: ask_payee(line); break;
                case 3: ask_amount(line); break;
                case 4: ask_date(line); break;
                case 5: ask_account(line); break;
                default: break;
            }
        }
        if (book_.abort_flag == abort_no)
            common::guarded(place_append, [&] { month_file_.append(line); });
    }

    // Shows the values a new check starts with: the common expense date and the account of the
    // check before. Type, payee and amount stay empty.
    void write_form(const Record& line) {
        const auto& c = ctx();
        auto label = [&](int row, std::string_view text) {
            common::set_color(c.color_normal);
            common::locate(row, 1);
            common::print(text);
        };
        auto value = [&](int row, std::string_view text) {
            common::set_color(c.color_highlight);
            common::locate(row, value_col);
            common::print(text);
        };
        label(type_row, " 1. Type of expense ............     ");
        // Printed directly after the label, whose extra blanks leave room for the one-letter field
        // at column 34.
        common::print("(S=Salary, D=Deduction) ");
        label(payee_row, " 2. To whom .................... ");
        label(amount_row, " 3. Amount of expense .......... ");
        label(date_row, " 4. Date of expense ............ ");
        value(date_row, line.get(CheckLine::date_of_expense));
        label(account_row, " 5. Account number ");
        label(fund_row, "        Fund ...................");
        // A fund of 0 is left blank, while program, function and object are shown even when they
        // are 0.
        if (account_.fund != 0) value(fund_row, std::to_string(account_.fund));
        label(program_row, "        Program ................");
        value(program_row, std::to_string(account_.program));
        label(function_row, "        Function ...............");
        value(function_row, std::to_string(account_.function));
        label(object_row, "        Object .................");
        value(object_row, std::to_string(account_.object));
        if (operating_unit_asked()) {
            label(operating_unit_row(), "        Operating Unit ......... ");
            value(operating_unit_row(), account_.operating_unit);
        }
        if (project_reporter_asked()) {
            label(project_reporter_row(), "        Project Reporter ....... ");
            value(project_reporter_row(), account_.project_reporter);
        }
        // The last value may have left the highlight color on.
        common::set_color(c.color_normal);
    }

    // Item 1; a changed kind asks item 2 at once, for a payee of the new kind.
    void ask_type(Record& line) {
        std::string kind;
        // Repeated until the answer is one of the two kinds; a blank is asked again.
        do {
            edit_text(type_row, 1);
            kind = ctx().input_text;
        } while (kind != datafiles::payee_kind::salary && kind != datafiles::payee_kind::deduction);
        // The payee number is a record number in the file of its kind, so after a change the old
        // number would point to an unrelated record. Typing the same kind again keeps the payee.
        if (kind != line.get(CheckLine::payee_kind)) {
            line.set(CheckLine::payee_kind, kind);
            ask_payee(line);
        }
    }

    // Item 2: a record number of the payee file of the line's kind.
    void ask_payee(Record& line) {
        const auto& c = ctx();
        const bool salary = line.get(CheckLine::payee_kind) == datafiles::payee_kind::salary;
        common::set_color(c.color_highlight);
        common::locate(prompt_row, 2);
        // Both words are padded to 11 characters, so either one fully covers the other.
        common::print(std::string("Enter the number of the ") + (salary ? "Employee   " : "Deduction  "));
        const int records = salary ? book_.employees.count() : book_.categories.count();
        double number = 0;
        // Only numbers of existing records are accepted; a blank gives 0 and is asked again.
        do {
            number = edit_number(payee_row, 3, 0);
        } while (number < 1 || number > records);
        // Has to be stored before payee_name is called, which finds the name through the kind and
        // number in the line.
        line.set(CheckLine::payee_number, static_cast<std::int16_t>(std::lround(number)));
        std::string name = book_.payee_name(line);
        // A category name is shorter than an employee's: pad it so that it covers the
        // name it replaces.
        name.resize(payee_name_width, ' ');
        common::set_color(c.color_highlight);
        common::locate(payee_row, payee_name_col);
        common::print(name);
        // The prompt ends at column 36, so 40 blanks remove it.
        blank_row(prompt_row, 40);
    }

    void ask_amount(Record& line) { line.set(CheckLine::amount, edit_number(amount_row, 10, 2)); }

    // Changes the date of this check only; expense_date_ stays as it was for the next one.
    void ask_date(Record& line) {
        edit_text(date_row, 8);
        line.set(CheckLine::date_of_expense, ctx().input_text);
    }

    // Item 5: the account, valid when BUDGET has its fund, program, function and
    // object (the school, operating unit and project reporter take no part).
    void ask_account(Record& line) {
        const auto& c = ctx();
        // Works on a copy, so parts that are not asked keep their earlier values and account_
        // changes only at the end.
        datafiles::AccountNumber a = account_;
        for (;;) {
            // The widest of these fields has four digits, and 9999 fits a 16-bit integer.
            auto whole = [](double v) { return static_cast<std::int16_t>(std::lround(v)); };
            // After an invalid account all parts are asked again, starting from the fund.
            a.fund = whole(edit_number(fund_row, 3, 0));
            a.program = whole(edit_number(program_row, 3, 0));
            a.function = whole(edit_number(function_row, 4, 0));
            a.object = whole(edit_number(object_row, 3, 0));
            if (operating_unit_asked()) {
                edit_text(operating_unit_row(), 3);
                a.operating_unit = ctx().input_text;
            }
            if (project_reporter_asked()) {
                edit_text(project_reporter_row(), 2);
                a.project_reporter = ctx().input_text;
            }
            if (budget_index_.account_exists(a)) break;
            common::locate(prompt_row, 1);
            common::set_color(c.color_warning);
            common::print(" INVALID ACCOUNT NUMBER ");
            common::set_color(c.color_normal);
            common::locate(question_row, 1);
            if (!ask(" Do you want to try again (Y or N) ? ")) {
                // Tells enter_check to skip the change prompt and not to append the line.
                book_.abort_flag = std::string(abort_yes);
                break;
            }
            // Only the question is wiped before another try; the message on the row above stays
            // until the loop ends.
            blank_row(question_row, 45);
        }
        blank_row(prompt_row, 40);
        blank_row(question_row, 40);
        // Reached both with a valid account and after giving up; in the second case the abort flag
        // keeps the line out of the file.
        line.set(CheckLine::account, a);
        account_ = a;
    }

    // Supplies the payee files and the school's flags, and carries the abort flag.
    Checkbook& book_;
    std::string expense_date_;
    // Opened once for the chosen month; each finished check is appended to it.
    RecordFile month_file_;
    RecordFile budget_;
    datafiles::BudgetIndex budget_index_;
    // The account of the line before, offered for the next one.
    datafiles::AccountNumber account_{{}, "", ""};
};

}  // namespace

// Answering N to either question makes run return, and hand_back then ends the program, so control
// does not come back to the caller.
void manual_entry(Checkbook& book) {
    ManualEntry(book).run();
    hand_back();
}

}  // namespace checkbook
