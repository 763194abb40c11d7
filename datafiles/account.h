// Account numbers. An account number is 13 bytes: Fund, Program, Function and Object as
// 2-byte integers, then five characters of Operating Unit and Project Reporter. The check
// files split those five characters 3 + 2, the employee files 2 + 3; the field type says
// which, so nobody splits them by hand. The first eight bytes with a school code are the
// budget key that selects a BUDGET record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "datafiles/layout.h"
#include "datafiles/record_file.h"

namespace datafiles {

// The four numeric parts: the first eight bytes of every account number, and all that
// BUDGET stores of one.
struct AccountKey {
    std::int16_t fund = 0, program = 0, function = 0, object = 0;
    bool operator==(const AccountKey&) const = default;
};

// A whole account number. The two texts hold what the file stores for them (their
// widths follow the split of the file the number came from).
struct AccountNumber : AccountKey {
    std::string operating_unit, project_reporter;
    bool operator==(const AccountNumber&) const = default;
};

enum class AccountSplit {
    check,     // operating unit 3 characters, project reporter 2 (check files)
    employee,  // operating unit 2 characters, project reporter 3 (employee files)
};

// The four 2-byte integers at `offset` (the first eight bytes of an account number).
struct AccountKeyField {
    int offset;
    static constexpr int width = 8;
    constexpr Int16Field fund() const { return {offset}; }
    constexpr Int16Field program() const { return {offset + 2}; }
    constexpr Int16Field function() const { return {offset + 4}; }
    constexpr Int16Field object() const { return {offset + 6}; }
    // The eight bytes as stored, for byte-for-byte comparison.
    constexpr Opaque bytes() const { return {offset, width}; }

    // From a Record or a RecordView.
    template <class R>
    AccountKey read_from(const R& r) const {
        return {r.get(fund()), r.get(program()), r.get(function()), r.get(object())};
    }
    void write_to(Record& r, const AccountKey& k) const {
        r.set(fund(), k.fund);
        r.set(program(), k.program);
        r.set(function(), k.function);
        r.set(object(), k.object);
    }
};

// A 13-byte account number at `offset`, with the split of its file.
struct AccountField {
    int offset;
    AccountSplit split;
    static constexpr int width = 13;

    constexpr AccountKeyField key() const { return {offset}; }
    constexpr Int16Field fund() const { return key().fund(); }
    constexpr Int16Field program() const { return key().program(); }
    constexpr Int16Field function() const { return key().function(); }
    constexpr Int16Field object() const { return key().object(); }
    constexpr int operating_unit_width() const { return split == AccountSplit::check ? 3 : 2; }
    constexpr TextField operating_unit() const { return {offset + 8, operating_unit_width()}; }
    constexpr TextField project_reporter() const { return {offset + 8 + operating_unit_width(), 5 - operating_unit_width()}; }

    // From a Record or a RecordView.
    template <class R>
    AccountNumber read_from(const R& r) const {
        AccountNumber a;
        static_cast<AccountKey&>(a) = r.get(key());
        a.operating_unit = r.get(operating_unit());
        a.project_reporter = r.get(project_reporter());
        return a;
    }
    // The texts are padded with blanks or cut to their widths, as every text field is.
    void write_to(Record& r, const AccountNumber& a) const {
        r.set(key(), static_cast<const AccountKey&>(a));
        r.set(operating_unit(), a.operating_unit);
        r.set(project_reporter(), a.project_reporter);
    }
};

constexpr FieldInfo describe(std::string_view name, AccountField f) {
    return {name, f.split == AccountSplit::check ? FieldKind::account_check : FieldKind::account_employee, f.offset,
            AccountField::width};
}

// The pair that selects a BUDGET record: the first eight bytes of an account number and
// a school code (one character; an empty code counts as a blank).
struct BudgetKey {
    AccountKey account;
    char school = ' ';
    bool operator==(const BudgetKey&) const = default;
};
BudgetKey budget_key(const AccountKey& account, std::string_view school_code);

struct BudgetKeyHash {
    std::size_t operator()(const BudgetKey& k) const noexcept;
};

// A number as the suite writes it in texts: a leading blank for 0 and more, a minus sign
// for a negative value, then the digits.
std::string number_text(long value);
// The last `width` characters of a text (the whole text when it is shorter).
std::string last_chars(std::string_view text, std::size_t width);
// The four parts as reports show them: each part's number_text cut to its last 3, 3, 4
// and 3 characters, joined by "-" (" 11-100-2130-610").
std::string account_key_text(const AccountKey& a);
// The same text appended to `out` (a report that builds its line in one text).
void append_account_key_text(std::string& out, const AccountKey& a);

// The account text of a check line: fund, program, function and object, each the number
// text cut to its last 3 characters (4 for the function), joined by "-"; then "-" and the
// operating unit when the district's operating-unit flag is "Y", and "-" and the project
// reporter when its project-reporter flag is "Y" (any other flag value means no).
std::string check_account_text(const AccountNumber& a, std::string_view operating_unit_flag,
                               std::string_view project_reporter_flag);

}  // namespace datafiles
