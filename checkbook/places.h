// Place numbers of CHKBOOK's steps, as the error log shows them ("ON LINE 120"): by
// hundreds per job, so that a logged number names the job and the step.
#pragma once

namespace checkbook::place {

// 100s: start-up and dispatch.
constexpr int open_school = 110;
constexpr int open_employees = 120;
constexpr int open_categories = 130;
constexpr int dispatch = 190;

// 200s: outstanding check listing.
constexpr int outstanding_month = 210;
constexpr int outstanding_device = 220;
constexpr int outstanding_work_file = 230;
constexpr int outstanding_search = 240;
constexpr int outstanding_sort = 250;
constexpr int outstanding_print = 260;
constexpr int outstanding_end = 290;

// 300s: payroll check register.
constexpr int register_month = 310;
constexpr int register_device = 320;
constexpr int register_lines = 330;
constexpr int register_end = 390;

// 400s: the register's fund and expense category totals.
constexpr int totals_funds = 410;
constexpr int totals_categories = 420;
constexpr int fund_name = 430;

// 500s returned checks, 600s manual check entry, 700s voided checks, 800s cash
// in/out register: each of those jobs numbers its steps within its hundred.
constexpr int returned_checks = 500;
constexpr int manual_entry = 600;
constexpr int voided_checks = 700;
constexpr int cash_register = 800;

}  // namespace checkbook::place
