// Returned checks ("RETURNED"): the operator types the numbers of the checks that came
// back from the bank; every outstanding line of them, in OUTSTAND.PAY and in the twelve
// month check files, becomes returned, and the printer gets the list of the checks
// returned with their total and the numbers that could not be returned.
#include "checkbook/check_entry.h"
#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "datafiles/checks.h"

namespace checkbook {

namespace {

// Only an outstanding line can come back from the bank.
bool outstanding(std::string_view status) { return status == datafiles::check_status::outstanding; }

constexpr StatusChange return_change{outstanding, datafiles::check_status::returned};

constexpr CheckJobPlaces places{place::returned_checks + 10, place::returned_checks + 20,
                                place::returned_checks + 30};

}  // namespace

void returned_checks(Checkbook& book) {
    CheckNumberList list = enter_check_numbers(" Enter returned PAYROLL checks. ");
    if (list.empty()) hand_back();
    search_check_files(book, list, return_change, places);
    const CheckListingForm form{
        "   Listing of PAYROLL checks returned successfully.",
        1,
        "  TOTAL OF ALL RETURNED CHECKS = ",
        "   The following checks where not returned.",
        {"returned,", "   had not yet been written, or the check was not found."},
    };
    print_check_listing(book, list, form, places);
    hand_back();
}

}  // namespace checkbook
