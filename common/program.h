// The frame of every program: read the shared context, set `program_name`, install
// the trap, run the job, hand over to the next program (or end).
#pragma once
#include <functional>
#include <string>
#include <type_traits>

#include "platform/errors.h"

namespace common {

void handle_error(int code, int place);

// The place number of the last step reached; the error log names it. Each program
// numbers its steps (see docs/architecture.md): a guarded step sets it.
// Inline: every guarded step sets it, millions of times in a large report.
inline int& current_place() {
    static int place = 0;
    return place;
}

// While on, a failing guarded step is reported and then skipped instead of tried
// again; only the disk-file prompt turns it on (the step after it tests error_flag).
bool& continue_after_error();

// Runs `step`; on a SuiteError calls handle_error, which ends the program for an
// unrecoverable code and otherwise returns, and then tries the step again, or goes on
// past it while continue_after_error() is on (returning a default value).
template <class F>
auto guarded(int place, F&& step) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    for (;;) {
        current_place() = place;
        try {
            return step();
        } catch (const platform::SuiteError& e) {
            handle_error(e.code(), place);
            if (continue_after_error()) {
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return R{};
            }
        }
    }
}

// Loads the context (a bad one ends with status 2 before anything is written), sets
// `program_name`, opens the console and runs `job`. A job that returns ends the
// program with status 0; failures that escape every guarded step go to the
// unrecoverable path.
int run_program(const std::string& program_name, const std::function<void()>& job);

// Clears the screen, closes all files and starts `program_dir` + name with the
// context; a program that cannot be started is error 53 (unrecoverable).
[[noreturn]] void hand_over(const std::string& name);

// Ends the program with `status` (no hand-over).
[[noreturn]] void end_program(int status);

}  // namespace common
