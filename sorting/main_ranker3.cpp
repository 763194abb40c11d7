// RANKER3 (its job is built in). Place numbers: 200s reading the file, 300s
// sorting, 400s writing TEMP.$$$, 500s putting it in the file's place.
#include "common/program.h"
#include "sorting/sorters.h"

int main() { return common::run_program("RANKER3", [] { sorting::run_ranker3(); }); }
