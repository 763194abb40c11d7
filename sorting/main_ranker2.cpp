// RANKER2. Place numbers: 100s start-up (the sort job), 200s reading the file, 300s
// sorting, 400s writing TEMP.$$$, 500s putting it in the file's place.
#include "common/program.h"
#include "sorting/sorters.h"

int main() { return common::run_program("RANKER2", [] { sorting::run_ranker2(); }); }
