// A new installation and the demo as a user meets them: lay out, sign on, walk the menus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/e2e/harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {
// Gives the permission bits alone, or -1 when stat fails. Since -1 & 0007 is 7, a missing file
// also fails the checks below that expect 0.
int mode_of(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}
}  // namespace

TEST(Installation, InitLaysOutAnEmptyInstallationTheFirstUserSignsOnTo) {
    Sandbox box;
    // The password reaches init on its standard input. The inner quotes keep "H,CENTRAL HIGH" one
    // shell argument despite its space.
    std::string init = "printf 'Start123\\n' | " + program("suitedata") + " init " + box.file("inst") +
                       " --name BOSS --school E,ELEMENTARY --school 'H,CENTRAL HIGH' >/dev/null 2>&1";
    ASSERT_EQ(std::system(init.c_str()), 0);
    EXPECT_EQ(mode_of(box.file("inst/programs/USERS.DAT")) & 0007, 0);
    EXPECT_TRUE(fs::is_symlink(box.file("inst/programs/GATEKPR")));
    // canonical() resolves symlinks and leaves no slash at the end, hence the "/programs/" added
    // to it.
    EXPECT_EQ(box.read("inst/station/CONFIG.DAT"), fs::canonical(box.file("inst")).string() + "/programs/\r\nN\r\n");
    // Signs on, opens the school menu with D, moves down from E to H, and ends the suite with Z.
    auto r = box.run(box.file("inst/start-payroll"), "Start123{Enter}D{Down}{Enter}Z");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first MAINMNU frame comes before the school is changed, so it must still show E.
    const Frame* menu = nullptr;
    for (const auto& f : r.frames)
        if (f.program == "MAINMNU") {
            menu = &f;
            break;
        }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->row_text(2), std::string(21, ' ') + "MAIN MENU");
    EXPECT_EQ(menu->row_text(3), std::string(21, ' ') + "School: E  ELEMENTARY");
    EXPECT_EQ(menu->row_text(6), std::string(21, ' ') + "A - Payroll");
    EXPECT_EQ(menu->row_text(14), std::string(21, ' ') + "Z - End the suite");
    // The school chosen in the school menu is the one the main menu then shows.
    const Frame& last_menu = r.frames[r.frames.size() - 2];
    // The last frame is the exit itself; the one before it is the menu that was waiting for Z.
    EXPECT_EQ(last_menu.row_text(3), std::string(21, ' ') + "School: H  CENTRAL HIGH");
    EXPECT_EQ(r.last().why, "exit 0");
}

TEST(Installation, TheDemoSignsOnAndWalksFromMenuToChkbook) {
    Sandbox box;
    std::string demo = program("suitedata") + " demo " + box.file("demo") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(demo.c_str()), 0);
    EXPECT_EQ(mode_of(box.file("demo/programs/USERS.DAT")) & 0007, 0);
    // Sign on, the payroll menu, its main-menu item, the payroll menu again, the
    // outstanding check listing.
    auto r = box.run(box.file("demo/start-payroll"), "Demo1991{Enter}AZAA");
    // Successive frames of one program count once, but a later return to it counts again, so
    // WAGEMNU and MAINMNU each appear twice.
    std::vector<std::string> programs;
    for (const auto& f : r.frames)
        if (programs.empty() || programs.back() != f.program) programs.push_back(f.program);
    EXPECT_EQ(programs, (std::vector<std::string>{"GATEKPR", "MAINMNU", "WAGEMNU", "MAINMNU", "WAGEMNU", "CHKBOOK"}));
    const Frame* wage = nullptr;
    for (const auto& f : r.frames)
        if (f.program == "WAGEMNU" && !wage) wage = &f;
    ASSERT_NE(wage, nullptr);
    // 21 + 12 + 43 puts PAY in columns 77 to 79, ending where "data" ends in row 1.
    EXPECT_EQ(wage->row_text(2), std::string(21, ' ') + "PAYROLL MENU" + std::string(43, ' ') + "PAY");
    EXPECT_EQ(wage->row_text(1), std::string(75, ' ') + "data");  // the status corner
    EXPECT_EQ(wage->row_text(6), std::string(21, ' ') + "A - Outstanding check listing");
    EXPECT_EQ(wage->row_text(14), std::string(21, ' ') + "Z - Main menu");
    // The password typed at sign-on must not turn up in the run's log.
    EXPECT_EQ(r.log.find("Demo1991"), std::string::npos);
}
