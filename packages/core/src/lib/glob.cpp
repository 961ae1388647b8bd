#include "lib/glob.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace vorn::lib {
namespace {

constexpr int kMaxGroupDepth = 10;

bool is_separator(uint8_t byte) { return byte == '/' || byte == '\\'; }

uint8_t unescape(char c) {
  switch (c) {
  case 'b':
    return 8;
  case 'n':
    return 10;
  case 'r':
    return 13;
  case 't':
    return 9;
  default:
    return uint8_t(c);
  }
}

} // namespace

std::string base_dir(std::string_view pattern) {
  std::string_view prefix = pattern.substr(0, pattern.find_first_of("*?[{"));
  size_t cut = prefix.rfind('/');
  if (cut == std::string_view::npos)
    cut = prefix.rfind('\\');
  if (cut == std::string_view::npos)
    return ".";
  return std::string(prefix.substr(0, cut));
}

// Parses the pattern into items, then emits the automaton from the last item backwards so that
// every item knows the state that follows it.
class GlobCompiler {
public:
  GlobCompiler(Glob &glob, std::string_view pattern) : glob_(glob), p_(pattern) {}

  void run() {
    size_t bangs = 0;
    while (bangs < p_.size() && p_[bangs] == '!')
      ++bangs;
    glob_.inverted_ = bangs % 2 == 1;
    // After a leading "!" a "**" no longer starts the pattern, so it is not a whole segment.
    std::vector<Item> items = parse_sequence(bangs, p_.size(), bangs == 0, 0);
    if (broken_) {
      glob_.matches_nothing_ = true;
      return;
    }
    uint32_t match = add({Glob::Op::Match});
    glob_.start_ = emit(items, match);
    keep_literal_ends(items);
  }

private:
  using Op = Glob::Op;
  enum class Kind : uint8_t {
    Byte,
    Separator,
    NotSeparator,
    Star,                  // "*": bytes other than separators
    SegmentsThenSeparator, // "**/": zero or more whole segments, each with its separator
    Rest,                  // a final whole-segment "**": everything that follows
    Class,
    Group,
    Fail, // an unclosed class or a trailing "\": this sequence cannot match
  };
  struct Item {
    explicit Item(Kind kind, uint8_t byte = 0, uint32_t class_index = 0)
        : kind(kind), byte(byte), class_index(class_index) {}
    Kind kind;
    uint8_t byte = 0;
    uint32_t class_index = 0;
    std::vector<std::vector<Item>> alternatives;
  };
  struct Range {
    size_t begin, end;
  };
  struct GroupSpan {
    std::vector<Range> alternatives;
    size_t close = 0;
  };

  std::vector<Item> parse_sequence(size_t begin, size_t end, bool segment_start, int depth) {
    std::vector<Item> items;
    for (size_t i = begin; i < end && !broken_;) {
      char c = p_[i];
      if (c == '\\') {
        if (i + 1 >= end)
          return {Item(Kind::Fail)};
        items.emplace_back(Kind::Byte, unescape(p_[i + 1]));
        i += 2;
      } else if (c == '?') {
        items.emplace_back(Kind::NotSeparator);
        ++i;
      } else if (c == '*') {
        i = parse_stars(i, i == begin ? segment_start : p_[i - 1] == '/', items);
      } else if (c == '[') {
        if (!parse_class(i, end, items))
          return {Item(Kind::Fail)};
      } else if (c == '{') {
        i = parse_group(i, end, depth, items);
      } else {
        items.emplace_back(c == '/' ? Kind::Separator : Kind::Byte, uint8_t(c));
        ++i;
      }
    }
    return items;
  }

  size_t parse_stars(size_t i, bool after_boundary, std::vector<Item> &items) {
    size_t run = 0;
    while (i + run < p_.size() && p_[i + run] == '*')
      ++run;
    if (run == 2 && after_boundary) {
      if (i + 2 == p_.size()) {
        items.emplace_back(Kind::Rest);
        return i + 2;
      }
      if (p_[i + 2] == '/') {
        items.emplace_back(Kind::SegmentsThenSeparator);
        return i + 3;
      }
    }
    items.emplace_back(Kind::Star);
    return i + run;
  }

  std::optional<uint8_t> class_byte(size_t &j, size_t end) const {
    if (p_[j] != '\\')
      return uint8_t(p_[j++]);
    if (j + 1 >= end)
      return std::nullopt;
    j += 2;
    return unescape(p_[j - 1]);
  }

  // On success `i` is past the closing "]"; false when the class is still open at `end`.
  bool parse_class(size_t &i, size_t end, std::vector<Item> &items) {
    size_t j = i + 1;
    bool negated = j < end && (p_[j] == '!' || p_[j] == '^');
    if (negated)
      ++j;
    std::bitset<256> members;
    for (bool first = true;; first = false) {
      if (j >= end)
        return false;
      if (p_[j] == ']' && !first)
        break;
      std::optional<uint8_t> low = class_byte(j, end);
      if (!low)
        return false;
      if (j + 1 < end && p_[j] == '-' && p_[j + 1] != ']') {
        ++j;
        std::optional<uint8_t> high = class_byte(j, end);
        if (!high)
          return false;
        for (unsigned b = *low; b <= *high; ++b)
          members.set(b);
      } else {
        members.set(*low);
      }
    }
    if (negated)
      members.flip();
    glob_.classes_.push_back(members);
    items.emplace_back(Kind::Class, 0, uint32_t(glob_.classes_.size() - 1));
    i = j + 1;
    return true;
  }

  size_t parse_group(size_t open, size_t end, int depth, std::vector<Item> &items) {
    std::optional<GroupSpan> span = scan_group(open, end);
    if (!span || depth + 1 > kMaxGroupDepth) {
      broken_ = true;
      return end;
    }
    Item group(Kind::Group);
    for (Range alternative : span->alternatives) {
      group.alternatives.push_back(
          parse_sequence(alternative.begin, alternative.end, true, depth + 1));
    }
    items.push_back(std::move(group));
    return span->close + 1;
  }

  // Finds the group's closing "}" and the commas that split it at its own level. Escaped bytes
  // and braces inside a class do not count; a comma inside a class ends the class (at the
  // group's own level it also starts a new alternative), the same rule for every level so
  // that nested scans agree with the outer one.
  std::optional<GroupSpan> scan_group(size_t open, size_t end) const {
    GroupSpan span;
    size_t alternative_begin = open + 1;
    int depth = 0;
    bool in_class = false;
    auto split = [&](size_t j) {
      span.alternatives.push_back({alternative_begin, j});
      alternative_begin = j + 1;
    };
    for (size_t j = open + 1; j < end; ++j) {
      char c = p_[j];
      if (c == '\\') {
        ++j;
      } else if (in_class) {
        if (c == ']' || c == ',')
          in_class = false;
        if (c == ',' && depth == 0)
          split(j);
      } else if (c == '[') {
        in_class = true;
        if (j + 1 < end && (p_[j + 1] == '!' || p_[j + 1] == '^'))
          ++j;
        if (j + 1 < end && p_[j + 1] == ']')
          ++j;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && depth > 0) {
        --depth;
      } else if (c == '}') {
        split(j);
        span.close = j;
        return span;
      } else if (c == ',' && depth == 0) {
        split(j);
      }
    }
    return std::nullopt;
  }

  // Items that match one given byte, or either separator: the pattern's literal ends.
  static bool is_literal(const Item &item) {
    return item.kind == Kind::Separator ||
           (item.kind == Kind::Byte && item.byte != '/' && item.byte != '\\');
  }
  static char literal_byte(const Item &item) {
    return item.kind == Kind::Separator ? '/' : char(item.byte);
  }

  // Each literal item is one state whose `next` is the following item's, so the automaton
  // resumes after the prefix by following as many of them.
  void keep_literal_ends(const std::vector<Item> &items) {
    uint32_t state = glob_.start_;
    for (size_t i = 0; i < items.size() && is_literal(items[i]); ++i) {
      glob_.prefix_ += literal_byte(items[i]);
      state = glob_.states_[state].next;
    }
    glob_.after_prefix_ = state;
    for (size_t i = items.size(); i > 0 && is_literal(items[i - 1]); --i)
      glob_.suffix_ += literal_byte(items[i - 1]);
    std::reverse(glob_.suffix_.begin(), glob_.suffix_.end());
  }

  uint32_t add(Glob::State state) {
    glob_.states_.push_back(state);
    return uint32_t(glob_.states_.size() - 1);
  }

  uint32_t emit(const std::vector<Item> &items, uint32_t next) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      next = emit_item(*it, next);
    return next;
  }

  // A loop: Split(body, exit) with body returning to the split.
  uint32_t emit_loop(Op body_op, uint32_t exit) {
    uint32_t split = add({Op::Split});
    uint32_t body = add({body_op, 0, split});
    glob_.states_[split].next = body;
    glob_.states_[split].other = exit;
    return split;
  }

  uint32_t emit_item(const Item &item, uint32_t next) {
    switch (item.kind) {
    case Kind::Byte:
      return add({Op::Byte, item.byte, next});
    case Kind::Separator:
      return add({Op::Separator, 0, next});
    case Kind::NotSeparator:
      return add({Op::NotSeparator, 0, next});
    case Kind::Class:
      return add({Op::Class, 0, next, item.class_index});
    case Kind::Fail:
      return add({Op::Fail});
    case Kind::Star:
      return emit_loop(Op::NotSeparator, next);
    case Kind::Rest:
      return emit_loop(Op::AnyByte, next);
    case Kind::SegmentsThenSeparator: {
      uint32_t outer = add({Op::Split});
      uint32_t separator = add({Op::Separator, 0, outer});
      uint32_t segment = emit_loop(Op::NotSeparator, separator);
      glob_.states_[outer].next = segment;
      glob_.states_[outer].other = next;
      return outer;
    }
    case Kind::Group: {
      std::vector<uint32_t> starts;
      for (const auto &alternative : item.alternatives)
        starts.push_back(emit(alternative, next));
      uint32_t head = starts.back();
      for (size_t k = starts.size() - 1; k-- > 0;)
        head = add({Op::Split, 0, starts[k], head});
      return head;
    }
    }
    return add({Op::Fail});
  }

  Glob &glob_;
  std::string_view p_;
  bool broken_ = false; // a "{" never closed or groups nested too deep: nothing matches
};

Glob::Glob(std::string_view pattern) {
  GlobCompiler(*this, pattern).run();
  seen_.assign(states_.size(), 0);
  compute_byte_classes();
}

// Refines one class for all bytes by every set of bytes that some state tests for.
void Glob::compute_byte_classes() {
  byte_class_.fill(0);
  class_count_ = 1;
  auto refine = [this](const std::bitset<256> &set) {
    std::array<int16_t, 512> renamed;
    renamed.fill(-1);
    uint32_t count = 0;
    for (unsigned b = 0; b < 256; ++b) {
      int16_t &slot = renamed[byte_class_[b] * 2 + (set[b] ? 1 : 0)];
      if (slot < 0)
        slot = int16_t(count++);
      byte_class_[b] = uint8_t(slot);
    }
    class_count_ = count;
  };
  std::bitset<256> separators;
  separators.set('/');
  separators.set('\\');
  refine(separators);
  // Each byte a state tests for alone is a class of its own: one pass for all of them, where a
  // refinement by each would take a pass over all bytes per state.
  std::bitset<256> literal;
  for (const State &state : states_) {
    if (state.op == Op::Byte)
      literal.set(state.byte);
  }
  std::array<int16_t, 512> renamed;
  renamed.fill(-1);
  uint32_t count = 0;
  for (unsigned b = 0; b < 256; ++b) {
    int16_t &slot = renamed[literal[b] ? 256 + b : byte_class_[b]];
    if (slot < 0)
      slot = int16_t(count++);
    byte_class_[b] = uint8_t(slot);
  }
  class_count_ = count;
  for (const State &state : states_) {
    if (state.op == Op::Class)
      refine(classes_[state.other]);
  }
}

void Glob::add_closure(std::vector<uint32_t> &set, uint32_t state) {
  // Iterative: long chains of alternatives must not recurse.
  std::vector<uint32_t> &stack = stack_;
  stack.assign(1, state);
  while (!stack.empty()) {
    uint32_t s = stack.back();
    stack.pop_back();
    if (seen_[s] == generation_)
      continue;
    seen_[s] = generation_;
    const State &st = states_[s];
    if (st.op == Op::Split) {
      stack.push_back(st.other);
      stack.push_back(st.next);
    } else {
      set.push_back(s);
    }
  }
}

bool Glob::steps(const State &state, uint8_t byte) const {
  switch (state.op) {
  case Op::Byte:
    return byte == state.byte;
  case Op::Separator:
    return is_separator(byte);
  case Op::NotSeparator:
    return !is_separator(byte);
  case Op::AnyByte:
    return true;
  case Op::Class:
    return classes_[state.other][byte];
  default:
    return false;
  }
}

void Glob::next_generation() {
  if (++generation_ == 0) {
    seen_.assign(seen_.size(), 0);
    generation_ = 1;
  }
}

// The cached state for a set of automaton states, made on first sight; kUnknown once the
// cache is full (a pathological pattern), which sends matching down the uncached road.
int32_t Glob::cache(std::vector<uint32_t> &states) {
  std::sort(states.begin(), states.end());
  std::string key(reinterpret_cast<const char *>(states.data()), states.size() * sizeof(uint32_t));
  if (auto found = cached_index_.find(key); found != cached_index_.end())
    return found->second;
  if (cached_.size() >= kMaxCachedStates)
    return kUnknown;
  CachedState cached;
  cached.states = states;
  for (uint32_t s : states)
    cached.accepting |= states_[s].op == Op::Match;
  cached_.push_back(std::move(cached));
  transitions_.resize(transitions_.size() + class_count_, kUnknown);
  int32_t id = int32_t(cached_.size() - 1);
  cached_index_.emplace(std::move(key), id);
  return id;
}

int32_t Glob::cached_step(int32_t from, uint8_t byte) {
  next_generation();
  next_.clear();
  for (uint32_t s : cached_[from].states) {
    if (steps(states_[s], byte))
      add_closure(next_, states_[s].next);
  }
  int32_t to = cache(next_);
  if (to != kUnknown)
    transitions_[size_t(from) * class_count_ + byte_class_[byte]] = int32_t(to * class_count_);
  return to;
}

namespace {

// Whether `path` holds `literal` at `at`, where "/" in `literal` stands for either separator.
bool holds_literal(std::string_view path, size_t at, std::string_view literal) {
  for (size_t i = 0; i < literal.size(); ++i) {
    uint8_t byte = uint8_t(path[at + i]);
    if (literal[i] == '/' ? !is_separator(byte) : byte != uint8_t(literal[i]))
      return false;
  }
  return true;
}

} // namespace

bool Glob::matches(std::string_view path) {
  if (matches_nothing_)
    return false;
  if (path.size() < std::max(prefix_.size(), suffix_.size()) ||
      !holds_literal(path, path.size() - suffix_.size(), suffix_) ||
      !holds_literal(path, 0, prefix_))
    return inverted_;
  std::string_view rest = path.substr(prefix_.size());
  if (cached_start_ == kUnknown) {
    next_generation();
    current_.clear();
    add_closure(current_, after_prefix_);
    cached_start_ = cache(current_);
  }
  if (cached_start_ == kUnknown)
    return matches_uncached(rest);
  // One load per byte: the row of the next cached state, found from this row and the byte's
  // class. The state with no automaton state left leads to itself, so it needs no test here.
  size_t row = size_t(cached_start_) * class_count_;
  for (char c : rest) {
    int32_t next = transitions_[row + byte_class_[uint8_t(c)]];
    if (next == kUnknown) {
      int32_t to = cached_step(int32_t(row / class_count_), uint8_t(c));
      if (to == kUnknown)
        return matches_uncached(rest);
      next = int32_t(to * class_count_);
    }
    row = size_t(next);
  }
  return cached_[row / class_count_].accepting != inverted_;
}

// `rest`: the path after the literal prefix.
bool Glob::matches_uncached(std::string_view rest) {
  next_generation();
  current_.clear();
  add_closure(current_, after_prefix_);
  for (char c : rest) {
    if (current_.empty())
      break;
    next_generation();
    next_.clear();
    for (uint32_t s : current_) {
      if (steps(states_[s], uint8_t(c)))
        add_closure(next_, states_[s].next);
    }
    current_.swap(next_);
  }
  bool matched = false;
  for (uint32_t s : current_)
    matched |= states_[s].op == Op::Match;
  return matched != inverted_;
}

bool pattern_matches(std::string_view pattern, std::string_view path) {
  return Glob(pattern).matches(path);
}

} // namespace vorn::lib
