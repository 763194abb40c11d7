// RNKSEL. Place numbers: 200s the menu, 300s writing the sort job.
#include "common/program.h"
#include "sorting/sorters.h"

int main() { return common::run_program("RNKSEL", [] { sorting::run_rnksel(); }); }
