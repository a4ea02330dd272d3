// The main of the benchmark programs that bring none of their own.
#include "bench/BenchMain.h"

QUILLO_BENCHMARK_MAIN();
