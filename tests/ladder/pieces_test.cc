// Work shared out on threads: every turn taken once, and a failure on any
// thread handed back to the caller once every thread is done.
#include "ladder/pieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ladder {
namespace {

TEST(OnThreadsTest, TakesEveryTurnOnce) {
  for (const size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}}) {
    std::vector<std::atomic<int>> taken(count);
    OnThreads(count, [&](size_t k) { ++taken[k]; });
    for (size_t k = 0; k < count; ++k) EXPECT_EQ(taken[k], 1) << k;
  }
}

// A turn that fails, on the calling thread or another, reaches the caller,
// and only after every other thread has finished its turn: nothing of the
// work runs once OnThreads is left.
TEST(OnThreadsTest, AFailureOnAnyThreadReachesTheCallerOnceAllAreDone) {
  if (Processors() < 2) GTEST_SKIP() << "one processor: no other thread";
  const std::thread::id caller = std::this_thread::get_id();
  for (const bool on_caller : {false, true}) {
    SCOPED_TRACE(on_caller ? "failing on the caller" : "failing on a worker");
    std::atomic<int> running{0};
    std::atomic<int> after{0};
    std::atomic<bool> left{false};
    const auto work = [&](size_t) {
      ++running;
      const bool here = std::this_thread::get_id() == caller;
      if (here == on_caller) {
        --running;
        throw std::runtime_error("turn failed");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (left) ++after;
      --running;
    };
    try {
      OnThreads(64, work);
      ADD_FAILURE() << "no exception reached the caller";
    } catch (const std::runtime_error& error) {
      left = true;
      EXPECT_STREQ(error.what(), "turn failed");
    }
    EXPECT_EQ(running, 0);
    EXPECT_EQ(after, 0);
  }
}

}  // namespace
}  // namespace ladder
