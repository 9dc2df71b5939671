/*
 * Counts the processors in the calling thread's affinity mask; if that call fails, it uses
 * hardware_concurrency, which may return 0.
 */
#include "run/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace sudoku {

int UsableProcessors() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace sudoku
