// Helpers shared by the fuzz target bodies.
#ifndef FUZZ_SUPPORT_H_
#define FUZZ_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace rungwise::fuzz {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// Written apart from ladder::IsValidUtf8 so that the two can be compared.
bool IsStrictUtf8(std::string_view bytes);

// FNV-1a over the bytes.
uint64_t HashBytes(std::string_view bytes);

// The input as a fuzz body sees it: cut to kMaxInputBytes.
std::string_view CutInput(std::string_view bytes);

// A short printable form of `bytes` for failure descriptions.
std::string Quote(std::string_view bytes);

// SplitMix64: choices made from the input's hash, the same on every run.
class Choices {
 public:
  explicit Choices(uint64_t key) : state_(key) {}

  uint64_t Next();
  // Uniform in [0, n); 0 when n <= 0.
  int64_t Below(int64_t n);
  // Uniform in [low, high]; low when high < low.
  int64_t Between(int64_t low, int64_t high);

 private:
  uint64_t state_;
};

}  // namespace rungwise::fuzz

#endif  // FUZZ_SUPPORT_H_
