/*
 * Stores the distinct entries in a list and detects duplicates through a hash table of positions
 * in that list. insert composes the entry, grows the table if needed and only then probes it;
 * register_key calls insert for each pair of notes.
 */
#include "compiler/key_set.h"

#include "support/hash.h"

namespace vorn::compiler {

static void append_note(std::string &out, const expr::Note &note) {
  if (!note)
    return;
  out.push_back('(');
  out.append(*note);
  out.push_back(')');
}

// Linear probing that ends at the entry's own slot or at the first empty one. The mask needs a
// table size that is a power of two, and the loop needs a free slot to stop at.
uint32_t KeySet::find_slot(std::string_view entry) const {
  uint32_t mask = uint32_t(slots_.size()) - 1;
  uint32_t slot = uint32_t(hash_bytes(entry)) & mask;
  while (slots_[slot] != 0 && entries_[slots_[slot] - 1] != entry)
    slot = (slot + 1) & mask;
  return slot;
}

void KeySet::grow() {
  slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, 0);
  for (uint32_t i = 0; i < entries_.size(); ++i)
    slots_[find_slot(entries_[i])] = i + 1;
}

bool KeySet::contains(std::string_view entry) const {
  return !slots_.empty() && slots_[find_slot(entry)] != 0;
}

void KeySet::insert(std::string_view key, const expr::Note &first, const expr::Note &second) {
  scratch_.assign(key);
  append_note(scratch_, first);
  append_note(scratch_, second);
  // Keeps the table at most half full: with 16 slots the ninth entry gives 18 > 16 and doubles it
  // to 32. Growing moves the slots, so it must come before the probe.
  if ((entries_.size() + 1) * 2 > slots_.size())
    grow();
  uint32_t slot = find_slot(scratch_);
  if (slots_[slot] != 0)
    return;
  // Each stored entry is one allocation of exactly its length.
  std::string entry;
  entry.reserve(scratch_.size());
  entry.append(scratch_);
  entries_.push_back(std::move(entry));
  slots_[slot] = uint32_t(entries_.size());
}

std::vector<std::string> KeySet::take() {
  std::vector<std::string> out = std::move(entries_);
  entries_.clear();
  slots_.clear();
  return out;
}

void register_key(KeySet &keys, const expr::TranslatorTable &translators, uint32_t translator,
                  std::string_view key, const expr::NoteList &call_notes) {
  const expr::NoteList *found = translators.find(translator);
  expr::NoteList none = expr::no_note();
  const expr::NoteList &translator_notes = found != nullptr ? *found : none;
  for (uint32_t i = 0; i < translator_notes.size(); ++i) {
    for (uint32_t j = 0; j < call_notes.size(); ++j) {
      keys.insert(key, translator_notes[i], call_notes[j]);
    }
  }
}

} // namespace vorn::compiler
