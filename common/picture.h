// Picture formats and number forms: the one way every report and screen writes a
// number. Amounts are rounded only here, half away from zero on the exact binary value.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// One numeric field of a picture:
//   "#"   one digit position; the number is right-aligned, blanks on the left;
//   ","   (left of the point) commas between groups of three digits; it is a digit
//         position too;
//   "."   the decimal point; the value is rounded to the "#" after it;
//   "$$"  (at the field's left) a "$" directly before the first digit; the two stand
//         for the sign and one more digit position;
// a negative value takes one position for its "-"; a value that does not fit is
// written in full behind "%". Every other character is written as it stands.
std::string format_picture(std::string_view picture, double value);

// Several values through one picture: each numeric field of the picture takes the
// next value, the literal text around the fields is written as it stands, and when
// the values outnumber the fields the picture starts again from its beginning. After
// the last value the literal text up to the next field (or the picture's end) is
// written. A picture without a numeric field writes its text once and then each
// value in standard number form.
std::string format_picture(std::string_view picture, std::span<const double> values);
std::string format_picture(std::string_view picture, std::initializer_list<double> values);
// The same text appended to `out`, for a report that builds its line in one buffer.
void append_picture(std::string& out, std::string_view picture, std::span<const double> values);
void append_picture(std::string& out, std::string_view picture, std::initializer_list<double> values);

// A picture compiled once, for a report that writes it for many values: the same text
// as append_picture, without finding the picture among those used before. Each pass
// through the picture is built in a buffer of its own and appended in one piece.
class Picture {
public:
    explicit Picture(std::string_view picture);
    void append(std::string& out, std::span<const double> values) const;
    void append(std::string& out, std::initializer_list<double> values) const {
        append(out, std::span<const double>(values.begin(), values.size()));
    }
    // The text of one value, as format_picture gives it.
    std::string format(double value) const {
        std::string out;
        append(out, std::span<const double>(&value, 1));
        return out;
    }
    const std::string& text() const { return text_; }

    // One piece of a picture: literal text, or a numeric field.
    struct Piece {
        bool field = false;
        std::string literal;
        // A literal of at most 16 characters, padded to 16: copied in one move.
        std::array<char, 16> short_literal{};
        bool dollar = false;    // "$$" at the field's left
        bool commas = false;    // "," among the integer positions
        int int_positions = 0;  // picture characters left of the point ("$$" and "," included)
        bool point = false;
        int decimals = 0;
        // The field's text of zero, padded to 16, when it has at most 16 characters
        // (zero_width 0 otherwise): amounts of zero abound in payroll reports.
        std::array<char, 16> zero_text{};
        int zero_width = 0;
        // An amount field: two places, no "$$", at most 16 characters wide.
        bool amount = false;
        int width = 0;  // int_positions, and the point and the places
        std::uint32_t amount_shape = 0;  // what an amount field's text depends on besides the value
    };
    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    std::string text_;
    std::vector<Piece> pieces_;
    bool has_field_ = false;
    // The most bytes one pass through the pieces writes when every field takes the
    // 64-bit writer; 0 when that does not fit the pass buffer.
    std::size_t widest_pass_ = 0;
};

// The same text with every field written through the exact decimal expansion of the
// value (slow): the reference the fast writers of append_picture are tested against.
std::string format_picture_exact(std::string_view picture, std::span<const double> values);

// The precision a number is held in: a 2-byte integer, a 4-byte real (7 significant
// digits) or an 8-byte real (16).
enum class Precision { int16, single, dbl };

// The plain decimal text of a number as the suite's text files hold it: no blanks, a
// "-" for a negative value, no leading zero before the point (.04), no trailing
// zeros after it, no point for a whole number. int16: rounded to a whole number.
// single and dbl: rounded to 7 or 16 significant digits; a value too large or too
// small for that many digits is written with an exponent ("1.234568E+07").
std::string plain_decimal(double value, Precision precision);

// The standard number form, the way a number is written without a picture: a blank
// (or "-" for a negative value), the digits of plain_decimal, one blank: " 5 ", "-5 ".
std::string standard_number(double value, Precision precision);
std::string standard_number(int value);  // a 2-byte integer

// The decimal value of a text: the leading part that forms a number (blanks before
// it, a sign, digits, a point and digits), 0 when there is none.
double decimal_value(std::string_view text);

}  // namespace common
