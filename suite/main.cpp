// One source for every stand-in menu: each executable finds its menu by its own name.
#include "common/program.h"
#include "platform/console.h"
#include "suite/standins.h"

int main() {
    const std::string name = platform::executable_name();
    return common::run_program(name, [&] { suite::run_standin(name); });
}
