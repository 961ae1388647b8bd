// One open-addressing table for the bindings of every scope of a file, keyed by (scope, name,
// meaning). A single flat table keeps lookups to one probe sequence over small integers and
// allocates nothing per scope.
#pragma once

#include <cstdint>
#include <vector>

#include "support/hash.h"

namespace vorn::semantic {

enum class Meaning : uint8_t { Value = 0, Type = 1 };

// A binding entry flag: the entry is the var-scoped copy of a block function in sloppy code,
// which any real declaration of the same name replaces.
inline constexpr uint32_t kBindingAnnexB = 1;

struct Binding {
  uint64_t key = kEmpty;
  uint32_t symbol = 0;
  uint32_t flags = 0;
  static constexpr uint64_t kEmpty = UINT64_MAX;
};

class BindingTable {
 public:
  BindingTable() { slots_.assign(kInitialSlots, Binding{}); }

  static uint64_t key(uint32_t scope, uint32_t name, Meaning meaning) {
    return (uint64_t(scope) << 32) | (uint64_t(name) << 1) | uint64_t(meaning);
  }

  Binding* find(uint64_t key) {
    size_t mask = slots_.size() - 1;
    for (size_t i = index(key, mask);; i = (i + 1) & mask) {
      Binding& slot = slots_[i];
      if (slot.key == key) return &slot;
      if (slot.key == Binding::kEmpty) return nullptr;
    }
  }

  // The entry for `key`, created with symbol and flags if absent; `created` tells which.
  Binding& insert(uint64_t key, uint32_t symbol, uint32_t flags, bool& created) {
    size_t mask = slots_.size() - 1;
    size_t i = index(key, mask);
    for (;; i = (i + 1) & mask) {
      if (slots_[i].key == key) {
        created = false;
        return slots_[i];
      }
      if (slots_[i].key == Binding::kEmpty) break;
    }
    created = true;
    if ((count_ + 1) * 2 > slots_.size()) {
      grow();
      return insert(key, symbol, flags, created);
    }
    ++count_;
    slots_[i] = Binding{key, symbol, flags};
    return slots_[i];
  }

 private:
  static constexpr size_t kInitialSlots = 256;

  static size_t index(uint64_t key, size_t mask) {
    return static_cast<size_t>(hash_mix(key, 0x9e3779b97f4a7c15ull)) & mask;
  }

  void grow() {
    std::vector<Binding> old(slots_.size() * 2, Binding{});
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Binding& entry : old) {
      if (entry.key == Binding::kEmpty) continue;
      size_t i = index(entry.key, mask);
      while (slots_[i].key != Binding::kEmpty) i = (i + 1) & mask;
      slots_[i] = entry;
    }
  }

  std::vector<Binding> slots_;
  size_t count_ = 0;
};

}  // namespace vorn::semantic
