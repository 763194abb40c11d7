// Voided checks ("VOID"): the operator types the numbers of the checks to void; every
// line of them that is not void yet, in OUTSTAND.PAY and in the twelve month check
// files, becomes void, and the printer gets the list of the checks voided, two to a
// line, with their total and the numbers that could not be voided.
#include "checkbook/check_entry.h"
#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "datafiles/checks.h"

namespace checkbook {

namespace {

// Unwritten, outstanding and returned lines alike; a void line stays as it is.
bool not_void(std::string_view status) { return status != datafiles::check_status::void_check; }

constexpr StatusChange void_change{not_void, datafiles::check_status::void_check};

constexpr CheckJobPlaces places{place::voided_checks + 10, place::voided_checks + 20, place::voided_checks + 30};

}  // namespace

void voided_checks(Checkbook& book) {
    CheckNumberList list = enter_check_numbers(" Enter checks to void. ");
    if (list.empty()) hand_back();
    search_check_files(book, list, void_change, places);
    const CheckListingForm form{
        "   Listing of PAYROLL checks voided successfully.",
        2,
        "  TOTAL OF ALL VOIDED CHECKS = ",
        "   The following checks where not voided.",
        {"   voided or the check was not found."},
    };
    print_check_listing(book, list, form, places);
    hand_back();
}

}  // namespace checkbook
