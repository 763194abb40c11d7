// Stand-ins for the menus of the wider suite that start our programs (MAINMNU,
// WAGEMNU, FILINGS, LEDGMNU, OPTSMNU, ENTMN, PRNMN, FILEKIT): small choice menus that
// pass the shared context on, so that a person can walk from sign-on to every program.
#pragma once
#include <string>
#include <vector>

namespace suite {

enum class Action { hand_over, change_school, end_suite };

struct MenuEntry {
    std::string words;        // the item text after "X - "
    std::string target;       // program to hand over to ("" : the menu's own action)
    std::string option_word;  // set before the hand-over when not empty
    Action action = Action::hand_over;
};

struct StandinMenu {
    std::string name;
    std::string title;
    std::vector<MenuEntry> entries;  // the last one is chosen by "Z"
};

// The menu of the stand-in called `name`, or nullptr.
const StandinMenu* find_menu(const std::string& name);

// The line file of the data directory that MAINMNU takes the schools from.
inline const std::string schools_file_name = "SCHOOLS.TXT";

// Reads SCHOOLS.TXT into the context: line 1 `corner_tag`, line 2 `title_suffix`,
// then one line per school, "code,name" (items), at most five. The school being
// worked on stays when it is still in the table, else it becomes the first school.
void load_schools();

// Runs the stand-in `name` (the executable's own name).
void run_standin(const std::string& name);

}  // namespace suite
