/*
 * Shows a full-screen menu and waits until the operator picks an item, either by its letter or by
 * moving a mark and pressing enter. choose_item runs the key loop and holds the mark's position,
 * move_for turns a key into a direction, and draw_mark repaints an item's start. The result is
 * left in the shared context as menu_choice, counted from 1, and the screen is cleared before
 * returning.
 */
#include "common/choice_menu.h"

#include <cctype>

#include "common/console_routines.h"
#include "common/context.h"
#include "platform/keys.h"

namespace common {

namespace {

constexpr std::string_view help_line_1 = "Select your choice by pressing a letter key or use the";
constexpr std::string_view help_line_2 = "arrow keys and press <enter> when the correct one is marked.";

// The blank left of an item and its first three characters ("A -") in `color`.
void draw_mark(const MenuLine& item, int color, bool leave_cursor) {
    // Starts one column left of the text, so an item needs a free column there. The cursor is
    // hidden while the mark is painted.
    locate(item.row, item.col - 1);
    show_cursor(false);
    set_color(color);
    print(" " + item.text.substr(0, 3));
    // Only the newly marked item asks for this: the visible cursor then rests on its letter.
    if (leave_cursor) {
        locate(item.row, item.col);
        show_cursor(true);
    }
}

enum class Move { none, previous, next, first, last };

Move move_for(const std::string& key) {
    using namespace platform::keys;
    if (is_extended(key)) {
        switch (scan_code(key)) {
        case scan_up:
        case scan_left: return Move::previous;
        case scan_down:
        case scan_right: return Move::next;
        case scan_home: return Move::first;
        case scan_end: return Move::last;
        default: return Move::none;
        }
    }
    // Beyond the extended keys, only single characters can move the mark; an empty key ends here,
    // before key[0] is read.
    if (key.size() != 1) return Move::none;
    switch (key[0]) {
    case bksp: return Move::previous;
    case ' ':
    case tab: return Move::next;
    // The digit keys act as the keys of the numeric keypad.
    case '1': return Move::last;
    case '2': return Move::next;
    case '4': return Move::previous;
    case '6': return Move::next;
    case '7': return Move::first;
    case '8': return Move::previous;
    default: return Move::none;
    }
}

}  // namespace

void choose_item(const std::vector<MenuLine>& titles, const std::vector<MenuLine>& items, int help_row) {
    SharedContext& c = ctx();
    const int count = static_cast<int>(items.size());
    set_color(c.color_normal);
    clear_screen();
    show_cursor(false);
    show_status_corner();
    for (const auto& t : titles) {
        locate(t.row, t.col);
        print_line(t.text);
    }
    for (const auto& it : items) {
        locate(it.row, it.col);
        print_line(it.text);
    }
    set_color(c.color_highlight);
    locate(help_row, 12);
    print_line(help_line_1);
    locate(help_row + 1, 9);
    print_line(help_line_2);

    int marked = 1;
    if (count > 0) draw_mark(items[0], c.color_bar, true);
    for (;;) {
        std::string key = wait_key();
        // With no items there is nothing to mark or choose, so the key is dropped before marked -
        // 1 could index the empty list.
        if (count == 0) continue;
        if (key.size() == 1 && key[0] == platform::keys::enter) {
            c.menu_choice = static_cast<std::int16_t>(marked);
            break;
        }
        if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
            int letter = std::toupper(static_cast<unsigned char>(key[0]));
            // 'A' is 65, so A gives 1, B gives 2. The last item is left out of this range and
            // answers to Z instead: with five items A to D choose 1 to 4, E does nothing and Z
            // chooses 5.
            int n = letter - 64;
            if (n >= 1 && n < count) {
                c.menu_choice = static_cast<std::int16_t>(n);
                break;
            }
            if (letter == 'Z') {
                c.menu_choice = static_cast<std::int16_t>(count);
                break;
            }
            continue;
        }
        Move m = move_for(key);
        if (m == Move::none) continue;
        int next = marked;
        switch (m) {
        // The mark wraps round: with five items, previous from 1 goes to 5 and next from 5 goes to
        // 1.
        case Move::previous: next = marked == 1 ? count : marked - 1; break;
        case Move::next: next = marked == count ? 1 : marked + 1; break;
        case Move::first: next = 1; break;
        case Move::last: next = count; break;
        case Move::none: break;
        }
        // The old mark is erased first. With a single item both calls hit the same place, and this
        // order leaves it marked.
        draw_mark(items[static_cast<std::size_t>(marked - 1)], c.color_normal, false);
        marked = next;
        draw_mark(items[static_cast<std::size_t>(marked - 1)], c.color_bar, true);
    }
    // The color is reset before clearing, so that the bar color of the last mark does not carry
    // over to the next screen.
    set_color(c.color_normal);
    clear_screen();
}

}  // namespace common
