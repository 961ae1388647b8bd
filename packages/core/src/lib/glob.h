// The glob dialect of compileSync's patterns, and the directory each pattern is walked from.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::lib {

// The pattern's static prefix up to its last separator: "src/**/*.ts" -> "src",
// "*.ts" -> ".", "/*.ts" -> "" (the empty path, which the walk then fails on).
std::string base_dir(std::string_view pattern);

// A pattern compiled once into a small automaton and matched against many paths. Matching
// runs in time linear in the path whatever the pattern, so no pattern can make it blow up.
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
  void add_closure(std::vector<uint32_t> &set, uint32_t state);
  bool steps(const State &state, uint8_t byte) const;

  std::vector<State> states_;
  std::vector<std::bitset<256>> classes_;
  uint32_t start_ = 0;
  bool inverted_ = false;
  bool matches_nothing_ = false;
  // Scratch for matching, kept to avoid allocating per path.
  std::vector<uint32_t> current_, next_, stack_, seen_;
  uint32_t generation_ = 0;
};

bool pattern_matches(std::string_view pattern, std::string_view path);

} // namespace vorn::lib
