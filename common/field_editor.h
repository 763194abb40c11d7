// The one field editor behind every typed answer: the caller writes the default value
// on the screen, puts the cursor on the field's first column and calls edit_field. The
// screen itself is the edit buffer: the editor reads the field back from the screen
// whenever it needs it, so what the user sees is exactly what is accepted.
#pragma once
#include <string_view>

namespace common {

// Edits the `width` columns starting at the cursor, between "[" and "]" in
// color_input. numeric_flag "Y": a numeric field (it starts left-aligned, "0" when
// blank; only digits, blank, "-" and "." are taken; on Enter the value is shown with
// a fitted picture and `decimals` places). upper_flag "Y": typed letters become
// capitals. On return ctx().input_text holds exactly `width` characters (the field as
// accepted, shown in color_highlight) and the current colour is color_normal.
// Enter is the only way out.
void edit_field(int& width, int& decimals, std::string_view numeric_flag, std::string_view upper_flag);

// Writes `value` at the cursor in a picture just wide enough for it ("#" per digit,
// one more for a minus sign, "." and `decimals` places), then puts the cursor back
// and sets ctx().input_text to the characters of the field as shown, the field being
// as wide as the picture. The editor uses it on Enter for numeric fields.
void show_fitted_number(double& value, int& decimals);

// The fitted picture itself, for `value` rounded to `decimals` places.
std::string fitted_picture(double value, int decimals);

}  // namespace common
