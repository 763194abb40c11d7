// The cash in/out register end to end: the menu, entering transactions (CASH.PAY
// compared byte for byte), and the listing with its running balance on the screen and
// on the disk-file printer, line by line.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"

namespace {

using chk::at;
using chk::pad;
using jobs::Cash;

const std::string title_line = "PAYROLL CASH IN/OUT REGISTER LISTING";
const std::string titles =
    "DATE      IN / OUT  TO OR FROM WHOM                 PURPOSE                              AMOUNT      BALANCE";
// The dashes show where the columns start: 1, 11, 21, 53, 85 and 98. paper_line places its fields
// at the same positions, so the three have to change together.
const std::string rules =
    "--------  --------  ------------------------------  ------------------------------  -----------  -----------";

// Frame 0 is written before any key, so the number of keys typed so far is the index of the frame
// that shows their effect. If the run stopped early, at() throws instead of reading past the end.
const e2e::Frame& frame(const jobs::Outcome& r, const std::string& keys_before) {
    return r.result.frames.at(jobs::key_count(keys_before));
}

// An amount in "####,###.##" for the small amounts of these tests (no comma needed).
std::string money(double v) {
    char buf[32];
    // Eleven characters, as wide as the dashes under AMOUNT and BALANCE: 12.5 becomes six blanks
    // and "12.50". From 1000 on the program prints a comma, so such amounts are written out in the
    // expected rows.
    std::snprintf(buf, sizeof buf, "%11.2f", v);
    return buf;
}

// The caller passes the balance and the wording of the type, so the expected values do not come
// from a second copy of the program's rules.
std::string paper_line(const Cash& t, const std::string& type_text, double balance) {
    return at({{1, t.date},
               {11, type_text},
               {21, pad(t.whom, 30)},
               {53, pad(t.purpose, 30)},
               {85, money(t.amount)},
               {98, money(balance)}});
}

// `first` is whatever shares the line above the title: the printer's set-up codes on page 1, the
// form feed on later pages. The heading is six lines long, which the paging test relies on. The
// page number is right-aligned in three places, "PAGE  1" and "PAGE 10".
std::vector<std::string> paper_heading(const std::string& first, int page) {
    return {first, "", at({{1, title_line}, {60, chk::today}, {101, "PAGE" + std::string(page < 10 ? "  " : " ") + std::to_string(page)}}),
            "", titles, rules};
}

// The key script is built from named parts, because each frame checked below is found by repeating
// the keys that lead up to it. A key added to a part moves the later frames along with it.
TEST(Cash, TwoTransactionsEntered) {
    e2e::Sandbox box;
    chk::write_district(box);
    // The first {Enter} keeps the offered date, which is why the stored record has 04-02-91. X is
    // refused, so the type is typed a second time as I.
    const std::string first = "EY{Enter}X{Enter}I{Enter}500{Enter}GENERAL FUND{Enter}TRANSFER{Enter}";
    // Picks item 4, replaces the name, and takes the offered 0 with the last {Enter} to end the
    // changes.
    const std::string change_first = "4{Enter}{Ctrl-D}COUNTY OFFICE{Enter}{Enter}";
    // 9 is none of the form's five items: it changes nothing and the question comes again, where
    // {Enter} takes 0.
    const std::string second = "Y04-05-91{Enter}O{Enter}12.5{Enter}FIRST BANK{Enter}SERVICE CHARGE{Enter}9{Enter}{Enter}";
    // N returns to the menu; E opens the question once more, and a lower-case n declines it as
    // well.
    const std::string keys = first + change_first + second + "N" + "E" + "n" + "Q";
    jobs::Outcome r = jobs::run(box, "CASH", keys);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    jobs::expect_file(box, "CASH.PAY",
                      jobs::cash_file({{"04-02-91", "I", 500, "COUNTY OFFICE", "TRANSFER"},
                                       {"04-05-91", "O", 12.5, "FIRST BANK", "SERVICE CHARGE"}}));
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    // The member is compared as JSON text, quotes included. CHKBOOK hands on its own name, not the
    // word CASH it was started with.
    EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");

    const e2e::Frame& menu = r.result.frames.at(0);
    const std::vector<std::string> menu_rows = {"",
                                                " PAYROLL CASH IN/OUT REGISTER",
                                                "",
                                                " E - Enter transactions",
                                                " L - List transactions",
                                                "",
                                                " Q - Quit this option",
                                                "",
                                                "",
                                                " Press the letter of your choice..."};
    for (std::size_t i = 0; i < menu_rows.size(); ++i) EXPECT_EQ(menu.row_text(static_cast<int>(i) + 1), menu_rows[i]);
    EXPECT_TRUE(menu.cursor_on);

    const e2e::Frame& question = frame(r, "E");
    EXPECT_EQ(question.row_text(10), " Press the letter of your choice...E");
    // The prompt is 35 characters long, so column 36 is the cell where the typed E appears.
    EXPECT_EQ(question.attr_at(10, 36), 15);
    EXPECT_EQ(question.row_text(12), " Enter a transaction (Y or N) ?");

    // The form, today offered as the date.
    const e2e::Frame& form = frame(r, "EY");
    const std::vector<std::string> form_rows = {"",
                                                " PAYROLL CASH IN/OUT TRANSACTIONS",
                                                "",
                                                "  1.  Transaction date ...................[04-02-91]",
                                                "",
                                                "  2.  Transaction type (I=in, O=out) .....",
                                                "",
                                                "  3.  Amount of transaction ..............",
                                                "",
                                                "  4.  To or From whom ....................",
                                                "",
                                                "  5.  Purpose of transaction ............."};
    for (std::size_t i = 0; i < form_rows.size(); ++i) EXPECT_EQ(form.row_text(static_cast<int>(i) + 1), form_rows[i]);
    // A type other than I or O is asked again.
    const e2e::Frame& type_again = frame(r, "EY{Enter}X{Enter}");
    // The cursor is back in the type field: the label fills 42 columns, the bracket stands in 43
    // and the field starts in 44.
    EXPECT_EQ(type_again.row, 6);
    EXPECT_EQ(type_again.col, 44);

    const e2e::Frame& change = frame(r, first);
    EXPECT_EQ(change.row_text(15), " Enter the number to change (0=Quit)  [0]");
    // Column 40 is the offered 0 itself, just inside the bracket.
    EXPECT_EQ(change.col, 40);
    EXPECT_EQ(change.row_text(10), "  4.  To or From whom .................... GENERAL FUND");
    const e2e::Frame& changed = frame(r, first + "4{Enter}");
    EXPECT_EQ(changed.row, 10);
    EXPECT_EQ(changed.col, 44);

    // After a stored transaction the question says "another"; back at the menu and E
    // again, it does not.
    const e2e::Frame& another = frame(r, first + change_first);
    // The row is taken from the cursor, so this checks the wording without fixing where the
    // question stands.
    EXPECT_EQ(another.row_text(another.row), " Enter another transaction (Y or N) ?");
    const e2e::Frame& back = frame(r, first + change_first + second + "N");
    EXPECT_EQ(back.row_text(2), " PAYROLL CASH IN/OUT REGISTER");
    const e2e::Frame& fresh = frame(r, first + change_first + second + "NE");
    EXPECT_EQ(fresh.row_text(12), " Enter a transaction (Y or N) ?");
}

TEST(Cash, ListingOnTheScreenTakesTwoLinesATransaction) {
    e2e::Sandbox box;
    chk::write_district(box);
    // The balance runs 1000.00, then 987.50 after 12.50 out, then 887.50, because the odd type X
    // is subtracted like an O.
    box.write("CASH.PAY", jobs::cash_file({{"07-28-90", "I", 1000, "GENERAL FUND", "PAYROLL TRANSFER JUL"},
                                           {"07-31-90", "O", 12.5, "FIRST BANK", "SERVICE CHARGE"},
                                           {"08-02-90", "X", 100, "SOMEONE", "ODD TYPE"}}));
    // L lists, S picks the screen, {Enter} answers the closing prompt and Q leaves the menu.
    jobs::Outcome r = jobs::run(box, "CASH", "LS{Enter}Q");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame& f = frame(r, "LS");
    // A type other than I counts as cash out.
    const std::vector<std::string> rows = {
        at({{1, title_line}, {60, chk::today}}),
        "",
        "DATE      IN / OUT  TO OR FROM WHOM",
        at({{23, "PURPOSE                              AMOUNT      BALANCE"}}),
        "--------  --------  ------------------------------",
        at({{23, "------------------------------  -----------  -----------"}}),
        at({{1, "07-28-90"}, {11, "CASH IN"}, {21, "GENERAL FUND"}}),
        at({{23, pad("PAYROLL TRANSFER JUL", 30)}, {55, "   1,000.00"}, {68, "   1,000.00"}}),
        at({{1, "07-31-90"}, {11, "CASH OUT"}, {21, "FIRST BANK"}}),
        at({{23, pad("SERVICE CHARGE", 30)}, {55, money(12.5)}, {68, money(987.5)}}),
        at({{1, "08-02-90"}, {11, "CASH OUT"}, {21, "SOMEONE"}}),
        at({{23, pad("ODD TYPE", 30)}, {55, money(100)}, {68, money(887.5)}}),
        "",
        "** END OF REPORT **   Press RETURN to continue...",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(f.row_text(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    EXPECT_EQ(f.row_text(25), "");
    EXPECT_FALSE(box.exists(chk::report_file));
    // RETURN goes back to the menu.
    EXPECT_EQ(frame(r, "LS{Enter}").row_text(2), " PAYROLL CASH IN/OUT REGISTER");
}

// On paper a heading follows the transaction that took the page past 58 lines, but
// never the last transaction.
TEST(Cash, ListingOnADiskFilePagesWithoutALoneHeading) {
    for (int count : {54, 53}) {
        SCOPED_TRACE(count);
        e2e::Sandbox box;
        chk::write_district(box);
        std::vector<Cash> cash;
        // Numbered payers make a lost, repeated or misplaced line show up in the comparison.
        for (int n = 1; n <= count; ++n) cash.push_back({"07-01-90", "I", 10, "PAYER " + std::to_string(n), "PURPOSE"});
        box.write("CASH.PAY", jobs::cash_file(cash));
        jobs::Outcome r = jobs::run(box, "CASH", "LP{Enter}Q", {}, false);
        ASSERT_EQ(r.result.status, 0) << r.result.err;

        std::vector<std::string> expected = paper_heading(chk::init + chk::compress_on, 1);
        for (int n = 1; n <= count; ++n) {
            if (n == 54) {
                auto next = paper_heading("\f", 2);
                expected.insert(expected.end(), next.begin(), next.end());
            }
            // Each transaction brings in 10, so the balance after number n is 10 times n, at most
            // 540.00 and still without a comma.
            expected.push_back(paper_line(cash[static_cast<std::size_t>(n - 1)], "CASH IN", 10.0 * n));
        }
        expected.push_back(chk::compress_off + "\f");
        chk::expect_lines(expected, r.report);
    }
}

TEST(Cash, EscStopsTheListing) {
    e2e::Sandbox box;
    chk::write_district(box);
    const std::vector<Cash> cash = {{"07-28-90", "I", 100, "A", "B"}, {"07-29-90", "O", 10, "C", "D"}};
    box.write("CASH.PAY", jobs::cash_file(cash));
    // {Esc} arrives while the listing is being printed, not at a prompt. The expected paper holds
    // the first transaction and not the second, and the Q after it shows that the menu is back.
    jobs::Outcome r = jobs::run(box, "CASH", "LP{Enter}{Poll 1}{Esc}Q");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    std::vector<std::string> expected = paper_heading(chk::init + chk::compress_on, 1);
    expected.push_back(paper_line(cash[0], "CASH IN", 100));
    expected.push_back("");
    // Here the printer's closing codes share the line of the notice, whereas a complete listing
    // ends with them on a line of their own.
    expected.push_back("*****  INCOMPLETE REPORT  *****" + chk::compress_off + "\f");
    chk::expect_lines(expected, r.report);
}

TEST(Cash, EmptyRegisterHasNoTransactions) {
    e2e::Sandbox box;
    chk::write_district(box);
    // Neither S nor P is typed: with nothing to list, the message comes straight after L and the
    // choice of screen or printer is not offered.
    jobs::Outcome r = jobs::run(box, "CASH", "L{Enter}Q");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame& f = frame(r, "L");
    EXPECT_EQ(f.row_text(12), " NO TRANSACTIONS");
    EXPECT_EQ(f.attr_at(12, 2), 79);
    EXPECT_EQ(f.row_text(15), " Press RETURN to continue...");
    EXPECT_EQ(frame(r, "L{Enter}").row_text(2), " PAYROLL CASH IN/OUT REGISTER");
    EXPECT_FALSE(box.exists(chk::report_file));
    // An empty expectation still requires the file to exist: CASH.PAY has to be there with no
    // bytes in it, although this test writes none itself.
    jobs::expect_file(box, "CASH.PAY", "");
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
}

}  // namespace
