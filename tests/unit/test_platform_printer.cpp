// Printer targets: a path, a device node, the system spooler through a stand-in lp,
// a pipe to a command started without a shell, and the codes of their failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/errors.h"
#include "platform/printer.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as written. A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives 0 when f throws nothing. An exception of another type passes through and fails the test.
int code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::SuiteError& e) {
        return e.code();
    }
    return 0;
}

// Gives each test its own directory and puts PATH back afterwards, because the tests change it for
// the whole process.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/printer-test-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        const char* p = std::getenv("PATH");
        // Copied, since a later setenv may invalidate the pointer getenv returned.
        old_path = p ? p : "";
    }
    void TearDown() override {
        ::setenv("PATH", old_path.c_str(), 1);
        fs::remove_all(dir);
    }
    // A stand-in lp first on PATH that records its arguments and its input.
    void install_lp(const std::string& exit_code = "0") {
        fs::create_directories(dir / "bin");
        std::ofstream lp(dir / "bin" / "lp");
        // The script writes one argument per line, so "-o raw" is recorded as "-o\nraw\n". It
        // reads its input to the end before it exits with exit_code. The old PATH stays behind the
        // new entry because the script itself needs cat.
        lp << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir / "lp-args").string() << "'\ncat > '"
           << (dir / "lp-input").string() << "'\nexit " << exit_code << "\n";
        // The text must be flushed to disk before anything starts the script.
        lp.close();
        fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
        ::setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
    }
    fs::path dir;
    std::string old_path;
};

// Code page 437 bytes and control strings must arrive exactly as sent.
const std::string sample = std::string("\x1b@") + "TOTAL \xc4\xc4\xcd 12.50\r\n" + std::string(300, '=') + "\r\n\f";

void send(platform::Printer& p, const std::string& bytes) {
    // write reports its progress through done, which must equal the full length when it returns
    // without an error.
    std::size_t done = 0;
    p.write(bytes, done);
    EXPECT_EQ(done, bytes.size());
}

TEST_F(PrinterTest, SpoolerNames) {
    // Case does not matter. The colon is accepted after LPT1 but not after PRN, and a trailing
    // blank makes a different name.
    for (const char* n : {"LPT1", "LPT1:", "PRN", "lpt1", "Lpt1:", "prn"}) EXPECT_TRUE(platform::is_spooler_name(n)) << n;
    for (const char* n : {"LPT2", "PRN:", "LPT1 ", "", "/dev/lp0", "|lp"}) EXPECT_FALSE(platform::is_spooler_name(n)) << n;
}

TEST_F(PrinterTest, SpoolerGetsRawJob) {
    install_lp();
    for (const char* name : {"LPT1", "LPT1:", "PRN"}) {
        SCOPED_TRACE(name);
        // Otherwise the job of the previous name could pass for this one.
        fs::remove(dir / "lp-input");
        platform::Printer p(name);
        send(p, sample);
        p.close();
        EXPECT_EQ(slurp(dir / "lp-args"), "-o\nraw\n");
        EXPECT_EQ(slurp(dir / "lp-input"), sample);
    }
}

TEST_F(PrinterTest, NoSpoolerIsAPrinterProblem) {
    fs::create_directories(dir / "empty");
    ::setenv("PATH", (dir / "empty").string().c_str(), 1);
    // With an empty directory as the whole PATH no lp can be found, and the constructor already
    // reports it, before any write.
    EXPECT_EQ(code_of([] { platform::Printer p("LPT1"); }), platform::code::device_unavailable);
}

TEST_F(PrinterTest, FailingSpoolerIsADeviceFault) {
    install_lp("1");
    platform::Printer p("PRN");
    send(p, "x");
    // lp's exit status is known only once it has ended, so the failure appears at close and not at
    // the write. The printer counts as closed even though close threw.
    EXPECT_EQ(code_of([&] { p.close(); }), platform::code::device_fault);
    EXPECT_FALSE(p.is_open());
    EXPECT_EQ(code_of([&] { p.close(); }), 0);  // closed once, for good
}

TEST_F(PrinterTest, PathIsOpenedEmpty) {
    fs::path out = dir / "printer.out";
    // If the target were opened for appending, this line would still stand in front of the sample.
    std::ofstream(out) << "old content of the last run";
    platform::Printer p(out.string());
    send(p, sample);
    p.close();
    EXPECT_EQ(slurp(out), sample);
}

TEST_F(PrinterTest, DeviceNode) {
    platform::Printer p("/dev/null");
    send(p, sample);
    p.close();
    // A device that has no room left is out of paper.
    platform::Printer full("/dev/full");
    std::size_t done = 0;
    // /dev/full opens normally and refuses each write with ENOSPC, so the error must come from
    // write.
    EXPECT_EQ(code_of([&] { full.write("abc", done); }), platform::code::out_of_paper);
}

TEST_F(PrinterTest, FifoAsADevice) {
    fs::path fifo = dir / "lp0";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    // A FIFO needs a reader at its other end, so a child process plays the device while the parent
    // prints.
    pid_t reader = ::fork();
    if (reader == 0) {
        std::string all = slurp(fifo);
        // The temporary stream is closed at the end of this statement, which matters because _exit
        // flushes no streams.
        std::ofstream(dir / "fifo-got", std::ios::binary) << all;
        ::_exit(0);
    }
    {
        // The printer is closed by leaving this scope. That gives the reader its end of file; with
        // p still open, the waitpid below would never return.
        platform::Printer p(fifo.string());
        send(p, sample);
    }
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_EQ(slurp(dir / "fifo-got"), sample);
}

TEST_F(PrinterTest, MissingDeviceIsAPrinterProblem) {
    // A missing parent directory, a directory as the target and an empty name all give the same
    // code.
    EXPECT_EQ(code_of([&] { platform::Printer p((dir / "no-such-dir" / "lp").string()); }),
              platform::code::device_unavailable);
    EXPECT_EQ(code_of([&] { platform::Printer p(dir.string()); }), platform::code::device_unavailable);
    EXPECT_EQ(code_of([] { platform::Printer p(""); }), platform::code::device_unavailable);
}

TEST_F(PrinterTest, PipeWithoutAShell) {
    fs::path out = dir / "piped";
    // Words are split at blanks and passed as they are: ";" and "$" mean nothing.
    std::string target = (dir / "a;b$HOME").string();
    // tee copies its input to both files. The two blanks after its name must not produce an empty
    // argument.
    platform::Printer p("|tee  " + out.string() + " " + target);
    send(p, sample);
    p.close();
    EXPECT_EQ(slurp(out), sample);
    EXPECT_EQ(slurp(target), sample);
    EXPECT_EQ(platform::pipe_command_words("|lp -d  office\tnow"),
              (std::vector<std::string>{"lp", "-d", "office", "now"}));
}

TEST_F(PrinterTest, PipeFailures) {
    EXPECT_EQ(code_of([] { platform::Printer p("|no-such-command-anywhere"); }), platform::code::device_unavailable);
    EXPECT_EQ(code_of([] { platform::Printer p("|"); }), platform::code::device_unavailable);
    EXPECT_EQ(code_of([&] { platform::Printer p("|" + (dir / "missing").string()); }),
              platform::code::device_unavailable);
    // A reader that goes away is a device fault, not the end of the program.
    platform::Printer gone("|true");
    std::string block(65536, 'x');
    int code = 0;
    // The first writes may succeed, because the pipe buffers data and the command may not have
    // ended yet. The loop therefore repeats until one fails, with a limit so that it cannot run
    // forever.
    for (int i = 0; i < 1000 && code == 0; ++i) {
        std::size_t done = 0;
        code = code_of([&] { gone.write(block, done); });
    }
    EXPECT_EQ(code, platform::code::device_fault);
    platform::Printer fails("|false");
    // Nothing was written here, so the code can come only from the command's exit status.
    EXPECT_EQ(code_of([&] { fails.close(); }), platform::code::device_fault);
}

TEST_F(PrinterTest, ClosingAllPrinters) {
    install_lp();
    platform::Printer p("LPT1");
    send(p, "job");
    platform::close_all_printers();
    EXPECT_FALSE(p.is_open());
    // The job is compared right after the call, so closing all printers must also wait until lp
    // has finished.
    EXPECT_EQ(slurp(dir / "lp-input"), "job");
}

}  // namespace
