#include "bench/process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace rungwise::bench {

MemoryReading ReadMemory() {
  MemoryReading reading;
  std::ifstream statm("/proc/self/statm");
  size_t total_pages = 0;
  size_t resident_pages = 0;
  if (statm >> total_pages >> resident_pages) {
    reading.resident_bytes =
        resident_pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  }
  const struct mallinfo2 info = mallinfo2();
  reading.heap_bytes = info.uordblks + info.hblkhd;
  return reading;
}

void ReleaseFreeHeap() { malloc_trim(0); }

}  // namespace rungwise::bench
