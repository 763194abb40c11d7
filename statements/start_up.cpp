// Start-up, the menu, the choice of employees for the withholding statements, the
// printer top-of-page, and the opening of the report device.
#include <algorithm>

#include "common/choice_menu.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "statements/stubprt.h"

namespace statements {

using common::ctx;
using common::guarded;
using datafiles::CategoryRecord;
using datafiles::EmployeeRecord;
using datafiles::SchoolRecord;

namespace {

constexpr std::string_view employee_number_prompt = " WHICH EMPLOYEE NUMBER (0=Don't Know)  0";

// The values are the items' places in menu_items, which menu_loop compares with menu_choice. A new
// item therefore has to go into both lists at the same place.
enum Choice { all_employees = 1, single_employee, change_date, ledger_summary, office_copy, top_of_page, end_option };

void read_district(Stubprt& p) {
    guarded(160, [&] { p.district = p.files.school.read(1); });
}

// The menu items: letter, " - " and the words; the letter is 64 + the item's number,
// the last item's is "Z".
std::vector<common::MenuLine> menu_items() {
    static constexpr std::array<std::string_view, 7> words{
        "Print withholding statements for all employees.",
        "Print withholding for a single employee.",
        "Change the date.",
        "Print a summary of ledger info.",
        "Print business office withholding copy.",
        "Printer Top-of-Page.",
        "End option.",
    };
    // Runs parallel to words. Row 10 stays free for the title line that continues item E, the
    // office copy on row 9.
    static constexpr std::array<int, 7> rows{5, 6, 7, 8, 9, 11, 13};
    std::vector<common::MenuLine> items;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Index 0 gives 65, which is A, and index 5 gives F; index 6 is the last and gets Z
        // instead of G.
        char letter = i + 1 == words.size() ? 'Z' : static_cast<char>(64 + i + 1);
        items.push_back({rows[i], 16, std::string(1, letter) + " - " + std::string(words[i])});
    }
    return items;
}

// Reads keys without echo until one of the two answers.
char wait_for_one_or_two() {
    for (;;) {
        std::string k = common::wait_key();
        if (k == "1" || k == "2") return k[0];
    }
}

}  // namespace

std::string Stubprt::district_name() const { return district.get(SchoolRecord::district_name); }

void start_up(Stubprt& p) {
    p.ask_disk_name = true;
    // No category names are known yet, so this sizes the tables for the schools alone; the call
    // after the catalogue is read sizes them in full.
    p.office.clear(ctx().school_count, {});

    guarded(110, [&] {
        p.files.employees.open(std::string(EmployeeRecord::file_name), EmployeeRecord::length);
        p.files.categories.open(std::string(CategoryRecord::file_name), CategoryRecord::length);
    });
    p.employee_count = p.files.employees.count();
    common::set_color(ctx().color_normal);
    common::show_cursor(false);
    common::locate(10, 22);
    common::print("Reading employee list.  Please wait...");
    // One entry more than there are employees, so that an employee number is its own index. Entry
    // 0 stays blank, and an empty file leaves just that entry.
    p.employee_order.assign(static_cast<std::size_t>(p.employee_count) + 1, OrderEntry{});
    for (int i = 1; i <= p.employee_count; ++i) {
        common::locate(12, 34);
        common::print(common::format_picture("######", p.employee_count - i));
        guarded(120, [&] {
            p.employee_order[static_cast<std::size_t>(i)] = {p.files.employees.read(i).get(EmployeeRecord::employee_name), i};
        });
    }

    p.category_count = p.files.categories.count();
    p.category_names.assign(static_cast<std::size_t>(p.category_count) + 1, std::string());
    guarded(130, [&] {
        for (int c = 1; c <= p.category_count; ++c)
            p.category_names[static_cast<std::size_t>(c)] = p.files.categories.read(c).get(CategoryRecord::category_name);
    });
    p.office.clear(ctx().school_count, p.category_names);

    guarded(140, [&] {
        // The district record is not created when it is missing: without it there is no
        // district to print for.
        p.files.school.open_existing(std::string(SchoolRecord::file_name), SchoolRecord::length);
        p.files.budget.open(std::string(datafiles::BudgetRecord::file_name), datafiles::BudgetRecord::length);
        p.files.deductions.open(std::string(datafiles::DeductionRecord::file_name), datafiles::DeductionRecord::length);
        p.files.pay_accounts.open(std::string(datafiles::PayAccountRecord::file_name),
                                  datafiles::PayAccountRecord::length);
    });
    read_district(p);

    enter_period_date(p);
    read_district(p);
}

void enter_period_date(Stubprt& p) {
    common::set_color(ctx().color_normal);
    common::clear_screen();
    common::new_line();
    common::print_line(" WITHHOLDING STATEMENTS");
    common::new_line();
    common::locate(4, 1);
    common::print(" FOR THE PERIOD ENDING (MM-DD-YY)  ");
    common::print(ctx().today);
    // The prompt fills columns 1 to 35, so today's date begins in column 36. Going back there puts
    // the eight-character field over the date.
    common::locate(4, 36);
    int width = 8, decimals = 0;
    guarded(150, [&] { common::edit_field(width, decimals, "N", "N"); });
    p.period_date = ctx().input_text;
}

void menu_loop(Stubprt& p) {
    const std::vector<common::MenuLine> items = menu_items();
    for (;;) {
        // A job can come back with the report still open: single_employee_run does so when a 0
        // follows an invalid number. It is closed here before the next choice is made.
        if (p.report.is_open()) guarded(190, [&] { p.report.close(); });
        const std::vector<common::MenuLine> titles{
            {2, 32, p.district_name()},
            {3, 19, "WITHHOLDING FOR THE PERIOD ENDING"},
            {3, 55, p.period_date},
            {10, 22, "(doesn't combine accounts)."},
        };
        guarded(170, [&] { common::choose_item(titles, items, 16); });
        switch (ctx().menu_choice) {
            case all_employees: all_employees_run(p); break;
            case single_employee: single_employee_run(p); break;
            case change_date: enter_period_date(p); break;
            case ledger_summary: print_ledger_summary(p); break;
            case office_copy: office_copy_run(p); break;
            case top_of_page: printer_top_of_page(p); break;
            case end_option:
                if (p.report.is_open()) guarded(190, [&] { p.report.close(); });
                return;
            default: break;
        }
    }
}

void open_report_device(Stubprt& p) {
    const std::string& device = ctx().printer_device;
    if (device != common::disk_file_device_name) {
        guarded(180, [&] { p.report.open(device); });
    } else {
        if (p.ask_disk_name) common::ask_disk_file();
        guarded(181, [&] { p.report.open_disk_file(ctx().last_disk_file); });
    }
    guarded(182, [&] { p.report.control(ctx().printer_init); });
    // Cleared whichever device was opened, so from the second report on the name in last_disk_file
    // is used without asking.
    p.ask_disk_name = false;
}

void sort_employee_order(std::vector<OrderEntry>& order) {
    // Inserting each entry by exchanges with its left neighbour while that one is not
    // smaller moves it in front of every equal name: the sorted order with equal names
    // in the reverse of their previous order. A stable sort of the reversed list gives
    // exactly that order without the quadratic number of exchanges.
    if (order.size() < 3) return;
    // Employees 1, 2 and 3 with the names B, A and B are reversed to 3, 2, 1 and then sorted to 2,
    // 3, 1, so the later B comes first.
    std::reverse(order.begin() + 1, order.end());
    std::stable_sort(order.begin() + 1, order.end(),
                     [](const OrderEntry& a, const OrderEntry& b) { return a.name < b.name; });
}

void alphabetical_sort(Stubprt& p) {
    common::clear_screen();
    common::locate(12, 33);
    common::print("NOW SORTING");
    // This loop only draws the countdown; the ordering is done in one go by the call after it.
    // Five employees show 4, 3, 2, 1, and a single one shows nothing.
    for (int i = 1; i <= p.employee_count - 1; ++i) {
        common::locate(14, 36);
        common::show_cursor(true);
        common::print(common::format_picture("####", p.employee_count - i));
    }
    sort_employee_order(p.employee_order);
}

void all_employees_run(Stubprt& p) {
    open_report_device(p);
    common::locate(2, 10);
    common::print("WITHHOLDING STATEMENTS FOR ALL EMPLOYEES");
    common::locate(4, 10);
    common::print("1 - By numeric order");
    common::locate(5, 10);
    common::print("2 - By alphabetical order");
    common::locate(7, 10);
    common::show_cursor(true);
    common::print("Your choice ? ");
    bool alphabetical = wait_for_one_or_two() == '2';
    if (alphabetical) alphabetical_sort(p);

    common::clear_screen();
    common::locate(12, 25);
    common::show_cursor(true);
    common::print(common::now_printing_text);
    common::show_pause_prompt(p.pause_row, p.pause_col);

    for (int i = 1; i <= p.employee_count; ++i) {
        int number = alphabetical ? p.employee_order[static_cast<std::size_t>(i)].employee : i;
        datafiles::Record employee = guarded(210, [&] { return p.files.employees.read(number); });
        // Employees whose status is not A are passed over before the pause check, so the keyboard
        // is looked at only after an employee with status A.
        if (employee.get(EmployeeRecord::employee_status) != "A") continue;
        print_statement(p, employee);
        // Checked between statements, so that Esc doesn't cut a form in two. The break still leads
        // to the form feed and the close below.
        if (common::check_pause_escaped()) {
            guarded(220, [&] {
                p.report.line_end();
                p.report.write_line(common::incomplete_report_text);
            });
            break;
        }
    }
    guarded(230, [&] { p.report.form_feed(); });
    guarded(190, [&] { p.report.close(); });
}

int ask_employee_number() {
    common::new_line();
    common::print(employee_number_prompt);
    // The cursor goes back onto the "0", where the field starts.
    common::locate(common::cursor_row(), common::cursor_col() - 1);
    int width = 3, decimals = 0;
    common::edit_field(width, decimals, "Y", "N");
    return common::round_half_even(common::decimal_value(ctx().input_text));
}

bool valid_employee_number(const Stubprt& p, int number) {
    // The limit is the file's own count of whole records, not employee_count from start-up. Zero
    // fails too, but single_employee_run has dealt with it before.
    return number >= 1 && number <= p.files.employees.whole_records();
}

void single_employee_run(Stubprt& p) {
    for (;;) {
        int number = guarded(240, [] { return ask_employee_number(); });
        // 0 means the operator doesn't know the number and leads back to the menu, without opening
        // a device if none was opened for an earlier answer.
        if (number == 0) return;
        // The device is opened before the number is checked, so after an invalid number it is
        // already open. The test keeps the next try from opening it twice.
        if (!p.report.is_open()) open_report_device(p);
        if (!valid_employee_number(p, number)) {
            common::new_line();
            common::new_line();
            common::set_color(ctx().color_warning);
            common::print(" INVALID NUMBER.  TRY AGAIN... ");
            common::set_color(ctx().color_normal);
            common::new_line();
            continue;
        }
        // The status isn't looked at here, so a single statement can be printed for an employee
        // the full run leaves out. print_statement writes nothing when the period's gross pay is
        // 0.
        datafiles::Record employee = guarded(250, [&] { return p.files.employees.read(number); });
        print_statement(p, employee);
        guarded(190, [&] { p.report.close(); });
        return;
    }
}

void printer_top_of_page(Stubprt& p) {
    // Opening the device also sends printer_init, so the form feed goes out after the set-up text.
    open_report_device(p);
    guarded(260, [&] { p.report.form_feed(); });
    guarded(190, [&] { p.report.close(); });
}

}  // namespace statements
