#include "ladder/annotations.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace ladder {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

uint64_t Mix(uint64_t hash, std::string_view text) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(Upper(c));
    hash *= kFnvPrime;
  }
  return hash;
}

// A final mix, so that the top bits the buckets use are spread.
uint64_t Spread(uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace

uint64_t KeyedTexts::ScopeSeed(std::string_view scope) {
  return Mix(kFnvOffset, scope);
}

uint64_t KeyedTexts::Key(uint64_t seed, std::string_view name) {
  // A separator no name holds keeps "A" + "BC" apart from "AB" + "C".
  seed ^= 0x1F;
  seed *= kFnvPrime;
  return Spread(Mix(seed, name));
}

void KeyedTexts::Add(uint64_t key, std::string_view text) {
  keys_.push_back(key);
  offsets_.push_back(static_cast<uint32_t>(texts_.size()));
  // A NUL would end the text early: none is kept.
  for (const char c : text) {
    if (c != '\0') texts_ += c;
  }
  texts_ += '\0';
  text_bytes_ += text.size();
}

void KeyedTexts::Finish() {
  std::vector<uint32_t> order(keys_.size());
  std::iota(order.begin(), order.end(), 0u);
  // Stable: the first text added for a key stands.
  std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    return keys_[a] < keys_[b];
  });
  std::vector<uint64_t> keys;
  std::vector<uint32_t> offsets;
  keys.reserve(order.size());
  offsets.reserve(order.size());
  for (const uint32_t i : order) {
    if (!keys.empty() && keys.back() == keys_[i]) continue;
    keys.push_back(keys_[i]);
    offsets.push_back(offsets_[i]);
  }
  keys.shrink_to_fit();
  offsets.shrink_to_fit();
  keys_ = std::move(keys);
  offsets_ = std::move(offsets);
  texts_.shrink_to_fit();
  // About eight keys a bucket.
  const size_t n = keys_.size();
  bucket_bits_ = n >= 64 ? std::bit_width(n / 8) - 1 : 0;
  const size_t buckets = size_t{1} << bucket_bits_;
  buckets_.assign(buckets + 1, static_cast<uint32_t>(n));
  for (size_t b = 0; b < buckets; ++b) {
    const uint64_t first =
        bucket_bits_ == 0 ? 0 : uint64_t{b} << (64 - bucket_bits_);
    buckets_[b] = static_cast<uint32_t>(
        std::lower_bound(keys_.begin(), keys_.end(), first) - keys_.begin());
  }
}

std::string_view KeyedTexts::Find(uint64_t key, bool* found) const {
  if (found != nullptr) *found = false;
  if (keys_.empty()) return {};
  const size_t b = bucket_bits_ == 0 ? 0 : key >> (64 - bucket_bits_);
  const auto begin = keys_.begin() + buckets_[b];
  const auto end = keys_.begin() + buckets_[b + 1];
  const auto at = std::lower_bound(begin, end, key);
  if (at == end || *at != key) return {};
  if (found != nullptr) *found = true;
  return std::string_view(texts_.c_str() +
                          offsets_[static_cast<size_t>(at - keys_.begin())]);
}

size_t KeyedTexts::MemoryUsed() const {
  return keys_.capacity() * sizeof(uint64_t) +
         offsets_.capacity() * sizeof(uint32_t) + texts_.capacity() +
         buckets_.capacity() * sizeof(uint32_t);
}

std::string_view TagOf(std::string_view operand) {
  if (operand.empty()) return {};
  const char first = operand.front();
  // A tag's name starts with a letter or an underscore; some controllers
  // prefix a program's scope with a colon-separated path (Local:1:I.Data).
  const bool starts = (first >= 'A' && first <= 'Z') ||
                      (first >= 'a' && first <= 'z') || first == '_';
  if (!starts) return {};
  size_t end = 0;
  while (end < operand.size()) {
    const char c = operand[end];
    const bool name = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '_' || c == ':';
    if (!name) break;
    ++end;
  }
  // Anything but a member, a bit or an index after the name makes an
  // expression, which names no one tag.
  if (end < operand.size() && operand[end] != '.' && operand[end] != '[') {
    return {};
  }
  return operand.substr(0, end);
}

void Annotations::BeginScope(uint32_t line, std::string_view scope) {
  scope_lines_.push_back(line);
  scope_seeds_.push_back(scope.empty() ? 0 : KeyedTexts::ScopeSeed(scope));
}

void Annotations::AddDescription(std::string_view scope, std::string_view name,
                                 std::string_view text) {
  if (name.empty() || text.empty()) return;
  descriptions_.Add(KeyedTexts::Key(KeyedTexts::ScopeSeed(scope), name), text);
}

void Annotations::AddOwnName(std::string_view scope, std::string_view name) {
  if (scope.empty() || name.empty()) return;
  own_names_.emplace_back(KeyedTexts::Key(KeyedTexts::ScopeSeed(scope), name),
                          KeyedTexts::Key(controller_seed_, name));
}

void Annotations::AddAlias(std::string_view scope, std::string_view name,
                           std::string_view target) {
  if (name.empty() || target.empty()) return;
  aliases_.push_back(
      {std::string(scope), std::string(name), std::string(target)});
}

void Annotations::AddValue(std::string_view scope, std::string_view name,
                           std::string_view member, std::string_view value) {
  if (name.empty() || value.empty()) return;
  std::string key(name);
  key += '.';
  key.append(member);
  values_.Add(KeyedTexts::Key(KeyedTexts::ScopeSeed(scope), key), value);
}

void Annotations::SetOperandNames(std::string_view instruction,
                                  std::vector<std::string> names) {
  std::string key(instruction);
  for (char& c : key) c = Upper(c);
  operand_names_[key] = std::move(names);
}

void Annotations::Finish() {
  descriptions_.Finish();
  // An alias without a description of its own shows its target's.
  bool borrowed = false;
  for (const Alias& alias : aliases_) {
    const uint64_t seed = KeyedTexts::ScopeSeed(alias.scope);
    bool has_own = false;
    const uint64_t key = KeyedTexts::Key(seed, alias.name);
    descriptions_.Find(key, &has_own);
    if (has_own) continue;
    const Seeds seeds{alias.scope.empty() ? 0 : seed, !alias.scope.empty()};
    const std::string target(Lookup(descriptions_, seeds, alias.target));
    if (!target.empty()) {
      descriptions_.Add(key, target);
      borrowed = true;
    }
  }
  aliases_.clear();
  aliases_.shrink_to_fit();
  if (borrowed) descriptions_.Finish();
  // A scope's own name hides the controller's description only where the
  // controller has one: only there is it kept.
  bool hides = false;
  for (const auto& [own, controller] : own_names_) {
    bool has_own = false;
    bool has_controller = false;
    descriptions_.Find(own, &has_own);
    descriptions_.Find(controller, &has_controller);
    if (!has_own && has_controller) {
      descriptions_.Add(own, "");
      hides = true;
    }
  }
  if (hides) descriptions_.Finish();
  own_names_.clear();
  own_names_.shrink_to_fit();
  values_.Finish();
  scope_lines_.shrink_to_fit();
  scope_seeds_.shrink_to_fit();
}

Annotations::Seeds Annotations::SeedsOf(size_t line) const {
  const auto after =
      std::upper_bound(scope_lines_.begin(), scope_lines_.end(), line);
  if (after == scope_lines_.begin()) return {};
  const uint64_t seed =
      scope_seeds_[static_cast<size_t>(after - scope_lines_.begin()) - 1];
  return {seed, seed != 0};
}

std::string_view Annotations::Lookup(const KeyedTexts& texts, Seeds seeds,
                                     std::string_view name) const {
  const std::string_view tag = TagOf(name);
  if (tag.empty() || texts.empty()) return {};
  const bool member = tag.size() < name.size();
  // A member's or bit's own text first, then its tag's.
  const auto find_in = [&](uint64_t seed, bool* found) {
    if (member) {
      const std::string_view text =
          texts.Find(KeyedTexts::Key(seed, name), found);
      if (*found) return text;
    }
    return texts.Find(KeyedTexts::Key(seed, tag), found);
  };
  bool found = false;
  if (seeds.has_own) {
    const std::string_view text = find_in(seeds.own, &found);
    if (found) return text;
  }
  return find_in(controller_seed_, &found);
}

std::string_view Annotations::Description(size_t line,
                                          std::string_view operand) const {
  return Lookup(descriptions_, SeedsOf(line), operand);
}

std::string_view Annotations::Value(size_t line, std::string_view operand,
                                    std::string_view member) const {
  if (values_.empty() || TagOf(operand).size() != operand.size()) return {};
  std::string key(operand);
  key += '.';
  key.append(member);
  return Lookup(values_, SeedsOf(line), key);
}

const std::vector<std::string>* Annotations::OperandNames(
    std::string_view mnemonic) const {
  std::string key(mnemonic);
  for (char& c : key) c = Upper(c);
  const auto at = operand_names_.find(key);
  return at == operand_names_.end() ? nullptr : &at->second;
}

size_t Annotations::MemoryUsed() const {
  return descriptions_.MemoryUsed() + values_.MemoryUsed() +
         scope_lines_.capacity() * sizeof(uint32_t) +
         scope_seeds_.capacity() * sizeof(uint64_t);
}

}  // namespace ladder
