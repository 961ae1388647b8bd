// The distinct key entries of one file: a key followed by the translator's note and the call's
// note, each in parentheses when present.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expr/note_list.h"

namespace vorn::compiler {

class KeySet {
public:
  // Adds the entry made of `key`, then each present note in parentheses, unless it is there.
  void insert(std::string_view key, const expr::Note &first, const expr::Note &second);

  bool contains(std::string_view entry) const;
  uint32_t size() const { return uint32_t(entries_.size()); }

  // Hands the entries over in no particular order and leaves the set empty.
  std::vector<std::string> take();

private:
  uint32_t find_slot(std::string_view entry) const;
  void grow();

  std::vector<std::string> entries_;
  std::vector<uint32_t> slots_; // index + 1 into entries_, 0 = empty
  std::string scratch_;         // the entry being composed, reused to probe without allocating
};

// Records `key` once per pair of a translator note and a call note. `translator` is the symbol
// of the translator called, or kNoSymbol for marker-comment calls and T elements.
void register_key(KeySet &keys, const expr::TranslatorTable &translators, uint32_t translator,
                  std::string_view key, const expr::NoteList &call_notes);

} // namespace vorn::compiler
