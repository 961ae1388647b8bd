// Interns the identifier names of one file into dense numbers, so that scope tables compare
// and hash small integers instead of strings. Names are views into the source or the arena.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/hash.h"

namespace vorn::semantic {

class NameTable {
 public:
  NameTable() { slots_.assign(kInitialSlots, Slot{}); }

  uint32_t intern(std::string_view name) {
    uint64_t hash = hash_bytes(name);
    uint32_t tag = static_cast<uint32_t>(hash >> 32);
    size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.id_plus_one == 0) return insert(slot, tag, name);
      if (slot.tag == tag && names_[slot.id_plus_one - 1] == name) return slot.id_plus_one - 1;
    }
  }

  std::string_view name(uint32_t id) const { return names_[id]; }
  uint32_t size() const { return static_cast<uint32_t>(names_.size()); }

 private:
  static constexpr size_t kInitialSlots = 256;
  struct Slot {
    uint32_t tag = 0;
    uint32_t id_plus_one = 0;  // 0 = empty
  };

  uint32_t insert(Slot& slot, uint32_t tag, std::string_view name) {
    uint32_t id = static_cast<uint32_t>(names_.size());
    names_.push_back(name);
    slot = Slot{tag, id + 1};
    if (names_.size() * 2 > slots_.size()) grow();
    return id;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.id_plus_one == 0) continue;
      size_t i = static_cast<size_t>(hash_bytes(names_[slot.id_plus_one - 1])) & mask;
      while (slots_[i].id_plus_one != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::string_view> names_;
};

}  // namespace vorn::semantic
