// A program of the suite that does nothing but start and end: what every program does at
// its start (settling a commit left unfinished in its directory) and nothing else.
#include "common/program.h"

int main() {
    return common::run_program("PROBE", [] {});
}
