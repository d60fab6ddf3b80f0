// Saved states of one stack, sharing what they have in common. The rows and
// groups a layout pass holds open form a stack that changes only at its
// top, so the state saved at one checkpoint differs from the one before only
// in its last few entries; copying the whole stack at every checkpoint would
// cost memory in the square of the nesting depth.
#ifndef LADDER_STACK_ARCHIVE_H_
#define LADDER_STACK_ARCHIVE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ladder {

// The entries of every saved stack form one tree: a saved stack is the path
// from its top entry down to the root.
template <typename T>
class StackArchive {
 public:
  struct Saved {
    uint32_t top = kNone;
    uint32_t size = 0;
  };

  // Saves `stack`, whose first `kept` entries are the same as those of the
  // stack saved last. Costs the entries beyond `kept`, and steps over the
  // entries the last one had beyond them.
  Saved Save(const std::vector<T>& stack, size_t kept) {
    uint32_t node = last_.top;
    for (size_t depth = last_.size; depth > kept; --depth) {
      node = nodes_[node].below;
    }
    for (size_t i = kept; i < stack.size(); ++i) {
      nodes_.push_back({stack[i], node});
      node = static_cast<uint32_t>(nodes_.size() - 1);
    }
    last_ = {node, static_cast<uint32_t>(stack.size())};
    return last_;
  }

  void Restore(Saved saved, std::vector<T>* stack) const {
    stack->resize(saved.size);
    uint32_t node = saved.top;
    for (size_t i = saved.size; i > 0; --i) {
      (*stack)[i - 1] = nodes_[node].value;
      node = nodes_[node].below;
    }
  }

  void ShrinkToFit() { nodes_.shrink_to_fit(); }
  size_t MemoryUsed() const { return nodes_.capacity() * sizeof(Node); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Node {
    T value;
    uint32_t below;
  };

  std::vector<Node> nodes_;
  Saved last_;
};

}  // namespace ladder

#endif  // LADDER_STACK_ARCHIVE_H_
