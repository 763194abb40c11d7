// The frame every TAX-SUM report runs in, and the section routines it calls: the
// deduction reports and the two wage reports.
#pragma once
#include <string_view>

#include "taxreports/taxsum.h"

namespace taxreports {

// --- report_frame.cpp ---
// Form feed from the second page on, the three heading lines, the column headings of
// the report kind; sets the line counter.
void write_page_heading(TaxSum& t);
// check_pause while an employee is scanned; on Esc the incomplete-report lines and the
// quit flag. True when the report must stop. Inline: a report makes this check for every
// selected category of every deduction, and nearly always nothing has been typed.
bool end_incomplete_report(TaxSum& t);  // after the Esc: the lines and the quit flag
inline bool report_stopped(TaxSum& t) { return t.device.interrupted(1) && end_incomplete_report(t); }
// " ----------" from column 37 for each month of the period, and one more for the
// total column.
void write_month_dashes(TaxSum& t, bool total_column);
// `lead`, then one row per amount kind that is on (and "COMBINED"), each with the
// month sums from column 37 and, when asked, the period total.
void write_month_rows(TaxSum& t, std::string_view lead, const Sums& s, bool total_column);
std::string amount(double value);

// --- deduction_report.cpp: report choices "0" to "5" ---
void deduction_section_start(TaxSum& t);
// Adds up one employee and prints the lines; returns how much the line counter grows
// (0 when nothing was printed).
int deduction_employee(TaxSum& t, const EmployeeEntry& e);
void deduction_section_totals(TaxSum& t);
void pension_summary(TaxSum& t);  // TRS and PERS, choices "4" and "5"

// --- wage_reports.cpp: report choices "6" and "7" ---
void write_wage_headings(TaxSum& t);
int wage_employee(TaxSum& t, const EmployeeEntry& e);
void workmans_comp_totals(TaxSum& t);
void unemployment_summary(TaxSum& t);

}  // namespace taxreports
