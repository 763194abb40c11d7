// The register's totals: the payroll account line items with their fund totals, fund
// group totals ("1XX  FUND TOTAL") and grand total, then the expense category totals
// with the salary checks set apart at the end.
#include "checkbook/register_totals.h"

#include "checkbook/places.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"

namespace checkbook {

namespace {

using common::ctx;

constexpr std::string_view amount_picture = "######,###.##";
// Each section's title stands at the top of its printed page and of its screen.
const std::string funds_title = "  PAYROLL ACCOUNT LINE ITEM/FUND TRANSFERS FOR ";
const std::string categories_title = "  PAYROLL EXPENSE CATEGORY TOTALS FOR ";
constexpr std::string_view grand_total_text = "    GRAND TOTAL";

std::string amount(double value) { return common::format_picture(amount_picture, value); }

// On the screen a section waits for the operator before it clears the screen.
void wait_for_return_and_clear(common::ReportDevice& dev) {
    dev.line_end();
    dev.write(common::return_prompt_text);
    common::read_input_line();
    common::set_color(ctx().color_normal);
    common::clear_screen();
    int r = common::cursor_row(), c = common::cursor_col();
    common::show_pause_prompt(r, c);
}

class Totals {
public:
    Totals(Checkbook& book, common::ReportDevice& dev, RegisterTables& tables, const std::string& month,
           bool register_lines_written)
        : book_(book), dev_(dev), tables_(tables), month_(month), register_lines_(register_lines_written) {}

    void run() {
        funds();
        if (book_.abort_flag == abort_no) categories();
    }

private:
    // --- payroll account line items and fund totals ---
    void fund_heading() {
        dev_.page += 1;
        // A totals-only run has printed nothing before its first page.
        if (register_lines_ || dev_.page > 1) dev_.form_feed();
        dev_.line_end();
        dev_.line_end();
        dev_.write(funds_title + month_);
        dev_.write_at(58, book_.district_name());
        dev_.write_at(88, "PAGE" + common::format_picture("###", dev_.page));
        dev_.line_end();
        dev_.line_end();
        dev_.write_at(1, "ACCOUNT");
        dev_.write_at(30, "AMOUNT");
        dev_.write_at(45, "FUND TOTALS");
        dev_.write_at(65, "FUND NAME");
        dev_.line_end();
        dev_.write_at(1, "-----------------------");
        dev_.write_at(30, "-------------");
        dev_.write_at(45, "-------------");
        dev_.write_at(65, "--------------------");
        dev_.line_end();
        dev_.line = 6;
    }

    // Writes the total and name of the fund `current_`, and the total of its fund group
    // when `next_fund` belongs to another group (always at the end of the table).
    void close_fund(const std::string& next_fund, bool last) {
        dev_.write_at(45, amount(fund_total_));
        dev_.write_at(65, book_.fund_name(current_));
        dev_.line_end();
        if (last || fund_group(next_fund) != fund_group(current_)) {
            dev_.write_at(88, amount(group_total_));
            dev_.write_at(108, fund_group(current_) + "XX  FUND TOTAL");
            dev_.line_end();
            dev_.line += 1;
            group_total_ = 0;
        }
        dev_.line += 2;
        fund_total_ = 0;
        current_ = next_fund;
    }

    void funds() {
        common::current_place() = place::totals_funds;
        dev_.page = 0;
        fund_total_ = group_total_ = grand_total_ = 0;
        tables_.accounts.order();
        if (!dev_.is_screen()) {
            fund_heading();
        } else {
            if (register_lines_) wait_for_return_and_clear(dev_);
            dev_.write_line(funds_title + month_);
            dev_.line_end();
        }
        const auto& entries = tables_.accounts.entries();
        for (std::size_t l = 0; l < entries.size(); ++l) {
            const std::string code = fund_code(entries[l].key);
            if (l == 0) current_ = code;
            if (code != current_) close_fund(code, false);
            if (!dev_.is_screen() && dev_.line > page_length) fund_heading();
            dev_.write_at(1, entries[l].key);
            dev_.write_at(30, amount(entries[l].sum));
            dev_.line_end();
            dev_.line += 1;
            fund_total_ += entries[l].sum;
            group_total_ += entries[l].sum;
            grand_total_ += entries[l].sum;
            if (dev_.interrupted(2)) {
                book_.abort_flag = std::string(abort_yes);
                return;
            }
        }
        // With no account at all (every line of the month void) the fund code stays
        // empty: its name is "UNKNOWN FUND" and its group line reads "XX  FUND TOTAL".
        close_fund(current_, true);
        dev_.write_at(45, "-------------");
        dev_.line_end();
        dev_.write(grand_total_text);
        dev_.write_at(45, amount(grand_total_));
        dev_.line_end();
    }

    // --- expense category totals ---
    void category_heading() {
        dev_.page += 1;
        // In a totals-only run the categories continue on the page of the fund totals.
        if (register_lines_) dev_.form_feed();
        dev_.line_end();
        dev_.line_end();
        dev_.write(categories_title + month_);
        dev_.write_at(58, book_.district_name());
        dev_.write_at(88, "PAGE" + common::format_picture("###", dev_.page));
        dev_.line_end();
        dev_.line_end();
        dev_.write_at(1, "EXPENSE");
        dev_.write_at(30, "AMOUNT");
        dev_.line_end();
        dev_.write_at(1, "-----------------------");
        dev_.write_at(30, "-------------");
        dev_.line_end();
        dev_.line = 6;
    }

    void categories() {
        common::current_place() = place::totals_categories;
        dev_.page = 0;
        grand_total_ = 0;
        tables_.categories.order();
        if (!dev_.is_screen()) {
            category_heading();
        } else {
            wait_for_return_and_clear(dev_);
            dev_.write_line(categories_title + month_);
            dev_.line_end();
        }
        // The list has no page breaks: only its first page has a heading.
        for (const TotalsEntry& e : tables_.categories.entries()) {
            if (e.key.empty() || e.key[0] != salary_category_mark) {
                dev_.write_at(1, e.key);
            } else {
                dev_.line_end();
                dev_.write(e.key.substr(1));
            }
            dev_.write_at(30, amount(e.sum));
            dev_.line_end();
            dev_.line += 1;
            grand_total_ += e.sum;
            if (dev_.interrupted(2)) {
                book_.abort_flag = std::string(abort_yes);
                return;
            }
        }
        dev_.write_at(30, "-------------");
        dev_.line_end();
        dev_.write(grand_total_text);
        dev_.write_at(30, amount(grand_total_));
        dev_.line_end();
    }

    Checkbook& book_;
    common::ReportDevice& dev_;
    RegisterTables& tables_;
    std::string month_;
    bool register_lines_;
    std::string current_;
    double fund_total_ = 0, group_total_ = 0, grand_total_ = 0;
};

}  // namespace

void print_register_totals(Checkbook& book, common::ReportDevice& dev, RegisterTables& tables,
                           const std::string& month_abbreviation, bool register_lines_written) {
    Totals(book, dev, tables, month_abbreviation, register_lines_written).run();
}

}  // namespace checkbook
