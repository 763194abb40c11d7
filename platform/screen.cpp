/*
 * Keeps the text screen in memory and records which columns of each row changed. Text passes from
 * write to put_char, which stores cells at the cursor and calls new_line for wraps; new_line
 * scrolls when row 24 is full. Each change widens a row's damage span until clear_damage resets
 * it.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {

ScreenBuffer::ScreenBuffer() { damage_all(); }

void ScreenBuffer::locate(int row, int col) {
    row_ = std::clamp(row, 1, screen_rows);
    col_ = std::clamp(col, 1, screen_cols);
}

void ScreenBuffer::set_foreground(int value) {
    // 0-15 colours, 16-31 the same colours blinking.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (value & 0x0F) | ((value & 0x10) ? 0x80 : 0));
}

// The mask 0x8F keeps the blink bit and the foreground: attribute 0x07 with background 1 becomes
// 0x17.
void ScreenBuffer::set_background(int value) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((value & 0x07) << 4));
}

void ScreenBuffer::mark(int row, int col) {
    auto& lo = damage_lo_[row - 1];
    auto& hi = damage_hi_[row - 1];
    lo = std::min(lo, col);
    hi = std::max(hi, col);
}

void ScreenBuffer::mark_row(int row) {
    damage_lo_[row - 1] = 1;
    damage_hi_[row - 1] = screen_cols;
}

// An empty span is 81 to 0, low above high, so the first mark sets both ends through min and max.
void ScreenBuffer::clear_damage() {
    damage_lo_.fill(screen_cols + 1);
    damage_hi_.fill(0);
}

void ScreenBuffer::damage_all() {
    for (int r = 1; r <= screen_rows; ++r) mark_row(r);
}

void ScreenBuffer::scroll_up() {
    // Rows 2-24 move to rows 1-23; row 25 is index 24 and is not touched.
    for (int r = 0; r + 1 < screen_rows - 1; ++r) cells_[r] = cells_[r + 1];
    for (auto& c : cells_[screen_rows - 2]) c = Cell{' ', attr_};
    for (int r = 1; r < screen_rows; ++r) mark_row(r);
}

void ScreenBuffer::new_line() {
    if (row_ == message_row) {
        col_ = 1;
        return;
    }
    if (row_ == screen_rows - 1)
        scroll_up();
    else
        ++row_;
    col_ = 1;
}

void ScreenBuffer::put_char(unsigned char ch) {
    // The wrap waits for the next character, so filling column 80 of row 24 does not scroll by
    // itself.
    if (col_ > screen_cols) {
        if (row_ == message_row) return;
        new_line();
    }
    Cell& c = cells_[row_ - 1][col_ - 1];
    Cell next{ch, attr_};
    // Rewriting an identical cell leaves no damage, so the renderer has nothing to redraw for it.
    if (!(c == next)) {
        c = next;
        mark(row_, col_);
    }
    ++col_;
}

void ScreenBuffer::write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(bytes[i]);
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            // The "\n" that follows ends the line, so the pair counts once; a lone "\r" also
            // starts a new line.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
            new_line();
        } else {
            put_char(ch);
        }
    }
}

void ScreenBuffer::clear() {
    for (auto& row : cells_)
        for (auto& c : row) c = Cell{' ', attr_};
    damage_all();
    row_ = col_ = 1;
}

}  // namespace platform
