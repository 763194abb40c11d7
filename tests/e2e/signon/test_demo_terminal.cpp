// The demo on a real terminal: sign on, the main menu, the payroll menu, an outstanding
// check listing on the screen, and back out of the suite.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/tmux_session.h"

using namespace e2e;

TEST(DemoOnATerminal, SignOnWalkToAListingAndBack) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    ::unsetenv("TMUX");
    ::setenv("LANG", "C.UTF-8", 1);
    Tmux t;
    std::string demo = t.scratch().file("demo");
    ASSERT_EQ(std::system((program("suitedata") + " demo " + demo + " >/dev/null 2>&1").c_str()), 0);
    t.start_script("SUITE_TODAY=04-02-1991 ./start-payroll\necho \"EXIT $?\"\nexec sleep 600\n", demo);

    ASSERT_TRUE(t.wait_for("Enter your password:")) << t.text_joined();
    EXPECT_NE(t.text_joined().find("SCHOOL DISTRICT PAYROLL SYSTEM"), std::string::npos);
    t.keys("-l Demo1991");
    // The typed password shows only as its mask.
    ASSERT_TRUE(t.wait_for("\u2191\u2193\u2193\u2193....")) << t.text_joined();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("MAIN MENU")) << t.text_joined();
    EXPECT_EQ(t.text_joined().find("Demo1991"), std::string::npos);
    // DEMO's normal colour 31 is bright white on blue.
    auto rows = parse_sgr(t.coloured());
    ASSERT_GE(rows.size(), 2u);
    ASSERT_GE(rows[1].size(), 22u);
    EXPECT_EQ(rows[1][21].ch, "M");
    EXPECT_EQ(rows[1][21].fg, 97);
    EXPECT_EQ(rows[1][21].bg, 44);

    t.keys("A");
    ASSERT_TRUE(t.wait_for("PAYROLL MENU")) << t.text_joined();
    t.keys("Down");
    t.keys("Up");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("THROUGH WHICH MONTH (1-12)  ?")) << t.text_joined();
    t.keys("-l 10");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Press P for printer or S for screen")) << t.text_joined();
    t.keys("s");
    ASSERT_TRUE(t.wait_for("Press the RETURN key to continue...")) << t.text_joined();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("PAYROLL MENU")) << t.text_joined();
    t.keys("Z");
    ASSERT_TRUE(t.wait_for("MAIN MENU")) << t.text_joined();
    t.keys("Z");
    ASSERT_TRUE(t.wait_for("EXIT 0")) << t.text_joined();
    EXPECT_EQ(t.display("#{alternate_on} #{cursor_flag}"), "0 1");
}
