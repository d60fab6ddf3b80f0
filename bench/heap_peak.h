// Bytes the program holds through operator new, and the most it held since
// the peak was last reset. The benchmark binary replaces the global
// operator new and delete to count them.
#ifndef BENCH_HEAP_PEAK_H_
#define BENCH_HEAP_PEAK_H_

#include <cstddef>

namespace rungwise::bench {

size_t HeapLive();
size_t HeapPeak();
// From now on the peak starts at what is held now.
void ResetHeapPeak();

}  // namespace rungwise::bench

#endif  // BENCH_HEAP_PEAK_H_
