// The 25 x 80 text screen that every program draws on. Both consoles share this one
// buffer, so a program behaves the same headless and on a real terminal. The field
// editor reads characters back from it: the screen is its edit buffer.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;
constexpr int message_row = 25;  // never scrolls

struct Cell {
    unsigned char ch = ' ';
    std::uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
public:
    ScreenBuffer();

    // Rows and columns count from 1, as the programs count them.
    void locate(int row, int col);
    int row() const { return row_; }
    int col() const { return col_ > screen_cols ? screen_cols : col_; }
    // True while the cursor stands past column 80 waiting for the next character.
    bool wrap_pending() const { return col_ > screen_cols; }

    void set_attr(std::uint8_t attr) { attr_ = attr; }
    std::uint8_t attr() const { return attr_; }
    void set_foreground(int value);  // low nibble + blink bit (value 16..31 blinks)
    void set_background(int value);  // bits 4-6 of the attribute

    void set_cursor_visible(bool on) { cursor_on_ = on; }
    bool cursor_visible() const { return cursor_on_; }

    // Writes bytes at the cursor in the current attribute. A "\n" (or "\r\n") ends the
    // line; a byte past column 80 continues on the next row; a line end or wrap on row
    // 24 scrolls rows 1-24; row 25 never scrolls (text past its column 80 is dropped).
    void write(std::string_view bytes);
    void put_char(unsigned char ch);
    void new_line();
    // Blanks the whole screen in the current attribute and homes the cursor.
    void clear();

    unsigned char char_at(int row, int col) const { return cells_[row - 1][col - 1].ch; }
    std::uint8_t attr_at(int row, int col) const { return cells_[row - 1][col - 1].attr; }
    const Cell& cell(int row, int col) const { return cells_[row - 1][col - 1]; }

    // Damage tracking for the terminal renderer: the changed span of each row.
    bool row_damaged(int row) const { return damage_lo_[row - 1] <= damage_hi_[row - 1]; }
    int damage_lo(int row) const { return damage_lo_[row - 1]; }
    int damage_hi(int row) const { return damage_hi_[row - 1]; }
    void clear_damage();
    void damage_all();

private:
    void scroll_up();
    void mark(int row, int col);
    void mark_row(int row);

    std::array<std::array<Cell, screen_cols>, screen_rows> cells_{};
    std::array<int, screen_rows> damage_lo_{}, damage_hi_{};
    int row_ = 1, col_ = 1;
    std::uint8_t attr_ = 7;
    bool cursor_on_ = true;
};

}  // namespace platform
