// A small district for the TAX-SUM tests, written as record files into a sandbox: a
// few employees in two schools, categories of every type, and DEDUCT.YTD in key order.
// Every month amount of the fixture is its base plus the month number, so that each
// month's figure in a report shows which month it came from.
#pragma once
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace taxfix {

struct Deduction {
    int category;
    double employee_base, employer_base;  // month m: base + m (a base of 0 stays 0)
};

struct Account {
    int slot;                 // 1..10 in the employee's pay_account_slots
    std::string school;       // account_school
    double pay_base;          // posted_pay of month m: pay_base + m
    std::vector<Deduction> deductions;
    bool with_ytd = true;     // false: no DEDUCT.YTD records for this account
};

struct Employee {
    std::string name, ssn, employee_class;
    std::vector<Account> accounts;
};

struct Category {
    std::string name;
    int type;
    std::string wage_exclusions;
    float employee_rate = 0, employer_rate = 0;
};

struct District {
    std::string district_name = "LAKE COUNTY SCHOOLS";
    std::vector<Category> categories;
    std::vector<Employee> employees;
    // One EMPLOYEE.DED record per category, shared by every account that has it (a
    // large district's deductions would not fit the 32767 records of a file otherwise).
    bool share_deductions = false;
    void write(const e2e::Sandbox& box) const;
};

// The fixture most tests use (its figures are spelled out in test_taxsum.cpp).
District standard_district();

// A context for the district: two schools, colours, a printer that writes disk files,
// and a program directory `prog/` inside the sandbox with a FILINGS that ends at once.
std::string context(const e2e::Sandbox& box, int school_count = 2, const std::string& high_school_name = "HIGH SCHOOL");
void make_program_dir(const e2e::Sandbox& box);

}  // namespace taxfix
