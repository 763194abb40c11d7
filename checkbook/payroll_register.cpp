// The payroll check register ("REGISTER"): every check line of one month check file in
// file order, with its account, check number, dates, payee and amount, the total of
// each check, void marks and the total of voided checks; the same pass fills the
// account and category tables of the totals that follow.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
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
const common::Picture amount_field(amount_picture);
const common::Picture check_number_field("##########");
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
                    text_.clear();
                    amount_field.append(text_, {check_total_});
                    dev_.write_printed(text_);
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
                write_detail(account_known, status == datafiles::check_status::unwritten, number,
                             line.get(CheckLine::date_written), payee_known, line.get(CheckLine::date_of_expense),
                             amount);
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
        bool printed = false;  // printed characters only
        std::size_t entry = TotalsTable::none;  // in the accounts table or the categories table
    };

    // The items of a detail line at their columns. On a printer or disk file, when every
    // item is printed characters only and ends before the next item's column (as they
    // do), the line is built whole in one text and written at once: the same bytes as
    // the items written and tabbed to one by one, which is what the screen does and
    // what a line with any other item gets.
    void write_detail(const Known& account, bool unwritten, double number, const std::string& date_written,
                      const Known& payee, const std::string& date_of_expense, double amount) {
        number_.clear();
        if (unwritten)
            number_ = " UNWRITTEN";
        else
            check_number_field.append(number_, {number});
        text_.clear();
        amount_field.append(text_, {amount});
        auto fits = [](std::string_view item, int column, int next_column) {
            return item.size() <= static_cast<std::size_t>(next_column - column);
        };
        if (!dev_.is_screen() && account.printed && payee.printed && fits(account.text, 1, 28) &&
            fits(number_, 28, 41) && fits(date_written, 41, 52) && common::printed_only(date_written) &&
            fits(payee.text, 52, 80) && fits(date_of_expense, 80, 90) && common::printed_only(date_of_expense)) {
            // Blanks to column 90, each item copied to its column, the amount and three
            // blanks behind it.
            static constexpr std::array<char, 89> blanks = [] {
                std::array<char, 89> b{};
                b.fill(' ');
                return b;
            }();
            char row[90 + 64 + 3];
            std::memcpy(row, blanks.data(), blanks.size());
            auto put = [&](std::string_view item, int column) {
                std::memcpy(row + column - 1, item.data(), item.size());
            };
            put(account.text, 1);
            put(number_, 28);
            put(date_written, 41);
            put(payee.text, 52);
            put(date_of_expense, 80);
            std::size_t length = 89;
            if (text_.size() <= 64) {
                std::memcpy(row + length, text_.data(), text_.size());
                length += text_.size();
                std::memcpy(row + length, "   ", 3);
                length += 3;
                dev_.tab(1);
                dev_.write_printed(std::string_view(row, length));
                return;
            }
            row_.assign(row, length);
            row_ += text_;
            row_ += "   ";
            dev_.tab(1);
            dev_.write_printed(row_);
            return;
        }
        dev_.write_at(1, account.text);
        dev_.write_at(28, number_);
        dev_.write_at(41, date_written);
        dev_.write_at(52, payee.text);
        dev_.write_at(80, date_of_expense);
        dev_.write_at(90, text_);
        dev_.write("   ");
    }
    static void add_to_table(TotalsTable& table, std::size_t& entry, const std::string& key, double amount) {
        if (entry == TotalsTable::none)
            entry = table.add(key, amount);
        else
            table.add_to(entry, amount);
    }
    Known& account_text(const Record& line) {
        // The account number's bytes as stored: equal bytes give the same text.
        constexpr datafiles::Opaque account_bytes{CheckLine::account.offset, datafiles::AccountField::width};
        static_assert(datafiles::AccountField::width <= 16);
        const std::string bytes = line.get(account_bytes);
        unsigned __int128 key = 0;
        std::memcpy(&key, bytes.data(), bytes.size());
        auto [known, fresh] = accounts_.find_or_add(key);
        if (fresh) {
            known.text = book_.account_text(line);
            known.printed = common::printed_only(known.text);
        }
        return known;
    }
    // The payee's category entry: the salary category for a salary line, else the name.
    Known& payee_name(const Record& line) {
        // The name depends on the payee number and on whether the kind is salary.
        const int key = line.get(CheckLine::payee_number) * 2 +
                        (line.get(CheckLine::payee_kind) == datafiles::payee_kind::salary ? 1 : 0);
        auto [known, fresh] = payees_.find_or_add(static_cast<unsigned __int128>(static_cast<std::uint32_t>(key)));
        if (fresh) {
            known.text = book_.payee_name(line);
            known.printed = common::printed_only(known.text);
        }
        return known;
    }

    // The Known of each key met, found by open addressing in a table of a power of two
    // slots: every line of the month looks up its account and its payee. The table grows
    // with the keys met (a few hundred in a month) instead of being sized for every line
    // as the lookups' RecordSlots are: small, it stays in the cache.
    class KnownIndex {
    public:
        std::pair<Known&, bool> find_or_add(unsigned __int128 key) {
            if (2 * (known_.size() + 1) > slots_.size()) grow();
            std::size_t i = slot_of(key);
            for (;; i = (i + 1) & (slots_.size() - 1)) {
                Slot& slot = slots_[i];
                if (slot.known == nullptr) {
                    slot = {key, &known_.emplace_back()};
                    return {*slot.known, true};
                }
                if (slot.key == key) return {*slot.known, false};
            }
        }

    private:
        struct Slot {
            unsigned __int128 key = 0;
            Known* known = nullptr;  // in known_; none for an empty slot
        };
        std::size_t slot_of(unsigned __int128 key) const {
            const auto low = static_cast<std::uint64_t>(key), high = static_cast<std::uint64_t>(key >> 64);
            const std::uint64_t mixed = (low ^ (high * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
            return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
        }
        void grow() {
            std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
            old.swap(slots_);
            for (const Slot& s : old)
                if (s.known != nullptr) {
                    std::size_t i = slot_of(s.key);
                    while (slots_[i].known != nullptr) i = (i + 1) & (slots_.size() - 1);
                    slots_[i] = s;
                }
        }
        std::vector<Slot> slots_;
        std::deque<Known> known_;  // its elements stay where they are as it grows
    };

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
    std::string row_, number_, text_;  // a detail line and its pictures, reused
    KnownIndex accounts_;  // by the account's bytes
    KnownIndex payees_;    // by payee number and kind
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
