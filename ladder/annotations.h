// What a program read from a controller export tells about the tags its
// listing names, beyond the listing itself: the descriptions engineers wrote
// for tags, their members and bits, aliases and an add-on instruction's
// parameters; the values timers and counters hold; and the names of an
// add-on instruction's operands. A plain listing has none.
//
// Tags are named as the controller names them, in any ASCII case, and in
// scopes: a routine's lines see the tags of their program or add-on
// instruction ("Program:Line1", "AddOnInstruction:Valve"), then the
// controller's (scope ""). A name the scope declares of its own hides the
// controller's.
#ifndef LADDER_ANNOTATIONS_H_
#define LADDER_ANNOTATIONS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ladder {

// Texts found by a name in a scope. The names themselves are not kept, only
// a 64-bit hash of scope and name, so that the texts take little more than
// their own bytes.
class KeyedTexts {
 public:
  static uint64_t ScopeSeed(std::string_view scope);
  // The key of `name` (any case) in the scope of `seed`.
  static uint64_t Key(uint64_t seed, std::string_view name);

  // Building: the first text added for a key stands.
  void Add(uint64_t key, std::string_view text);
  // Sorts what was added; lookups need it.
  void Finish();

  // The text of `key`; `found` tells an empty text from none.
  std::string_view Find(uint64_t key, bool* found = nullptr) const;
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }
  // Bytes of the texts themselves, and heap bytes held.
  size_t text_bytes() const { return text_bytes_; }
  size_t MemoryUsed() const;

 private:
  std::vector<uint64_t> keys_;     // ascending once finished
  std::vector<uint32_t> offsets_;  // of each key's text in texts_
  std::string texts_;              // each text ended by a NUL
  // Where the keys whose top `bucket_bits_` bits are b begin, for b and
  // b + 1: a lookup searches only those.
  std::vector<uint32_t> buckets_;
  int bucket_bits_ = 0;
  size_t text_bytes_ = 0;
};

class Annotations {
 public:
  // Building, by the export's reader. A routine's lines from `line` on see
  // the tags of `scope` ("" for the controller's only).
  void BeginScope(uint32_t line, std::string_view scope);
  // The description of `name` in `scope`: a tag, or one of its members or
  // bits as the export writes it after the tag ("Timer1.DN", "Word.3",
  // "Arr[2].Speed"); the first one given for a name stands.
  void AddDescription(std::string_view scope, std::string_view name,
                      std::string_view text);
  // A name `scope` declares of its own without a description: it hides a
  // description of the controller's tag of that name.
  void AddOwnName(std::string_view scope, std::string_view name);
  // An alias of `scope` for `target`: without a description of its own, it
  // has its target's, found as a line of `scope` would find it.
  void AddAlias(std::string_view scope, std::string_view name,
                std::string_view target);
  // The value of member `member` ("PRE", "ACC") of the tag `name` of `scope`.
  void AddValue(std::string_view scope, std::string_view name,
                std::string_view member, std::string_view value);
  // The operand names of a call of the add-on instruction `instruction`,
  // its instance first, in the order of its operands.
  void SetOperandNames(std::string_view instruction,
                       std::vector<std::string> names);
  void Finish();

  // The description of the tag `operand` names, as a line of `line`'s
  // scope writes it: a member's or bit's own, else its tag's; the scope's,
  // else (a name the scope does not hide) the controller's. Empty when
  // none.
  std::string_view Description(size_t line, std::string_view operand) const;
  // The value the export holds for member `member` of the tag `operand`
  // names; empty when it holds none.
  std::string_view Value(size_t line, std::string_view operand,
                         std::string_view member) const;
  // The operand names of the add-on instruction `mnemonic` (any case);
  // null for one the export does not define.
  const std::vector<std::string>* OperandNames(std::string_view mnemonic) const;

  bool has_descriptions() const { return !descriptions_.empty(); }
  // Bytes of the description texts, and heap bytes held for descriptions
  // (their texts and keys, and the scopes).
  size_t description_bytes() const { return descriptions_.text_bytes(); }
  size_t MemoryUsed() const;

 private:
  // The scope seeds a line sees, its own first.
  struct Seeds {
    uint64_t own = 0;
    bool has_own = false;
  };
  Seeds SeedsOf(size_t line) const;
  std::string_view Lookup(const KeyedTexts& texts, Seeds seeds,
                          std::string_view name) const;

  std::vector<uint32_t> scope_lines_;  // ascending
  std::vector<uint64_t> scope_seeds_;  // of each, 0 for the controller's
  uint64_t controller_seed_ = KeyedTexts::ScopeSeed("");
  KeyedTexts descriptions_;
  KeyedTexts values_;
  // While building: each own name's key in its scope and the controller's.
  std::vector<std::pair<uint64_t, uint64_t>> own_names_;
  struct Alias {
    std::string scope;
    std::string name;
    std::string target;
  };
  std::vector<Alias> aliases_;
  std::map<std::string, std::vector<std::string>, std::less<>> operand_names_;
};

// `operand` without its members, bits and index: the tag it names, or
// empty when it names none (a number, an expression, a quoted text, ?).
std::string_view TagOf(std::string_view operand);

}  // namespace ladder

#endif  // LADDER_ANNOTATIONS_H_
