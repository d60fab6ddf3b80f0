// Readings of the process's memory, for the memory benchmark's cross-checks.
#ifndef BENCH_PROCESS_MEMORY_H_
#define BENCH_PROCESS_MEMORY_H_

#include <cstddef>

namespace rungwise::bench {

struct MemoryReading {
  size_t resident_bytes = 0;  // resident set, from /proc/self/statm
  size_t heap_bytes = 0;      // malloc's bytes in use, mmapped chunks included
};

MemoryReading ReadMemory();

// Hands the heap's free pages back to the system, so that the resident set
// grows by what is allocated next rather than by what was freed before.
void ReleaseFreeHeap();

}  // namespace rungwise::bench

#endif  // BENCH_PROCESS_MEMORY_H_
