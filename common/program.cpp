/*
 * Carries a program from start to exit. The context is loaded and a pending commit settled before
 * the job runs, and exceptions that escape the job end on the unrecoverable path. Control leaves
 * through a plain end or a hand-over that passes the context on in a private temporary file; both
 * close all files first.
 */
#include "common/program.h"


#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/error_handler.h"
#include "datafiles/commit_journal.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace common {

// Returns a reference to one shared flag, so a caller that sets it must restore the earlier value,
// as ask_disk_file does.
bool& continue_after_error() {
    static bool on = false;
    return on;
}

int run_program(const std::string& program_name, const std::function<void()>& job) {
    load_context();
    ctx().program_name = program_name;
    platform::open_console();
    guarded(0, datafiles::recover_pending_commit);  // a posting stopped half-way is settled first
    try {
        job();
    } catch (const platform::SuiteError& e) {
        handle_error(e.code(), current_place());
        // A recoverable failure outside any guarded step has no step to try again.
        fail_unrecoverable(e.code(), current_place());
    } catch (const std::bad_alloc&) {
        fail_unrecoverable(platform::code::out_of_memory, current_place());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: internal error: %s\n", program_name.c_str(), e.what());
        fail_unrecoverable(51, current_place());
    }
    end_program(0);
}

void end_program(int status) {
    platform::close_all_files();
    platform::console().finish(status);
    // std::exit does not unwind the stack: destructors of callers' locals, such as a ReportDevice
    // with waiting output, do not run.
    std::exit(status);
}

void hand_over(const std::string& name) {
    clear_screen();
    platform::close_all_files();
    std::string path = ctx().program_dir + name;
    std::string file;
    try {
        file = platform::write_private_temp_file("suite-context-", context_to_json(ctx()));
    } catch (const platform::SuiteError& e) {
        fail_unrecoverable(e.code(), current_place());
    }
    auto& con = platform::console();
    con.hand_over(name);
    // A return from here means the start failed, so the context file is removed and the console
    // resumed before reporting.
    int err = platform::exec_program(path, {{"SUITE_CONTEXT", file},
                                            {"SUITE_CONTEXT_TEMP", "1"},
                                            {"SUITE_KEYS_PENDING", con.pending_input()}});
    platform::remove_private_file(file);
    con.resume();
    std::fprintf(stderr, "%s: cannot start %s: %s\n", ctx().program_name.c_str(), path.c_str(),
                 platform::errno_text(err).c_str());
    fail_unrecoverable(platform::code::file_not_found, current_place());
}

}  // namespace common
