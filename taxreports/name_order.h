// The employee list of TAX-SUM and the order every report walks it in.
#pragma once
#include <string>
#include <vector>

namespace taxreports {

struct EmployeeEntry {
    std::string employee_name;  // 25 characters as stored, padding kept
    std::string employee_ssn;
    int employee_number = 0;    // record number in EMPLOYEE.DAT
};

// Puts the list into name order. The order is the one the program has always printed
// in: a forward insertion pass in which an entry smaller than its predecessor walks
// toward the front past every entry whose name is greater than or equal to its own.
// Equal names therefore do not keep record order: an entry that arrives after some
// greater name has been read goes in front of the equal names already placed, one that
// arrives before goes behind them. The same order is produced here in O(n log n).
void sort_by_name(std::vector<EmployeeEntry>& list);

// The insertion pass itself, step for step (quadratic): the reference the tests hold
// sort_by_name to.
void insertion_sort_by_name(std::vector<EmployeeEntry>& list);

}  // namespace taxreports
