// The glob dialect of compileSync's patterns, and the directory each pattern is walked from.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn::lib {

// The pattern's static prefix up to its last separator: "src/**/*.ts" -> "src",
// "*.ts" -> ".", "/*.ts" -> "" (the empty path, which the walk then fails on).
std::string base_dir(std::string_view pattern);

// A pattern compiled once into a small automaton and matched against many paths. Matching
// runs in time linear in the path whatever the pattern, so no pattern can make it blow up.
// Sets of automaton states met while matching are cached as deterministic states, so that
// after the first few paths each byte costs two table lookups.
class Glob {
public:
  explicit Glob(std::string_view pattern);

  // Whether the pattern matches the whole path, bytewise; "/" and "\" both separate.
  bool matches(std::string_view path);

  enum class Op : uint8_t { Byte, Separator, NotSeparator, AnyByte, Class, Split, Match, Fail };
  struct State {
    Op op = Op::Fail;
    uint8_t byte = 0;
    uint32_t next = 0;  // the following state; for Split the first branch
    uint32_t other = 0; // Split: the second branch; Class: the class index
  };

private:
  friend class GlobCompiler;
  static constexpr int32_t kUnknown = -1;
  static constexpr size_t kMaxCachedStates = 1024;
  struct CachedState {
    std::vector<uint32_t> states; // sorted automaton states
    bool accepting = false;
  };
  void compute_byte_classes();
  void next_generation();
  void add_closure(std::vector<uint32_t> &set, uint32_t state);
  bool steps(const State &state, uint8_t byte) const;
  int32_t cache(std::vector<uint32_t> &states);
  int32_t cached_step(int32_t from, uint8_t byte);
  bool matches_uncached(std::string_view path);

  std::vector<State> states_;
  std::vector<std::bitset<256>> classes_;
  uint32_t start_ = 0;
  // The bytes every match begins and ends with ("/" there stands for either separator), so
  // that most paths are turned down without the automaton, which starts after the prefix.
  std::string prefix_, suffix_;
  uint32_t after_prefix_ = 0;
  bool inverted_ = false;
  bool matches_nothing_ = false;
  // Scratch for matching, kept to avoid allocating per path.
  std::vector<uint32_t> current_, next_, stack_, seen_;
  uint32_t generation_ = 0;
  // Bytes that no state tells apart share a class, so a cached state needs one transition per
  // class rather than per byte (a literal pattern has a dozen classes, not 256).
  std::array<uint8_t, 256> byte_class_{};
  uint32_t class_count_ = 1;
  std::vector<CachedState> cached_;
  // [cached state * class_count_ + class]: the next state's row (its index * class_count_), or
  // kUnknown until that step is first taken.
  std::vector<int32_t> transitions_;
  std::unordered_map<std::string, int32_t> cached_index_;
  int32_t cached_start_ = kUnknown;
};

bool pattern_matches(std::string_view pattern, std::string_view path);

} // namespace vorn::lib
