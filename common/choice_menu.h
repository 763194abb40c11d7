// The full-screen choice menu: titles and items at given places, a two-line help
// text, a mark in color_bar, and a choice by letter or by moving the mark and Enter.
#pragma once
#include <string>
#include <vector>

namespace common {

struct MenuLine {
    int row;
    int col;
    std::string text;
};

// Item i (1 .. n-1) is chosen by the letter 64 + i ("A", "B", ...), the last item by
// "Z"; each item text begins with its letter and " - ". At most 26 items. The help
// text stands at `help_row` and the row below. On return ctx().menu_choice holds the
// chosen item's number (1 .. n), the screen is cleared and the colour is color_normal.
void choose_item(const std::vector<MenuLine>& titles, const std::vector<MenuLine>& items, int help_row);

}  // namespace common
