// One open-addressing table for the bindings of every scope of a file, keyed by (scope, name,
// meaning) and pointing at the binding's record. A single flat table keeps lookups to one
// probe sequence over small integers and allocates nothing per scope.
#pragma once

#include <cstdint>

#include "semantic/arena_vector.h"
#include "support/hash.h"

namespace vorn::semantic {

// VarDeclared only marks, in a table entry of its own, a block that a `var` of the name is
// declared in (the var itself is bound in the function): no binding, no reference, has it.
enum class Meaning : uint8_t { Value = 0, Type = 1, Namespace = 2, VarDeclared = 3 };

class BindingTable {
public:
  static constexpr uint32_t kAbsent = UINT32_MAX;

  BindingTable(Arena &arena, size_t expected) : arena_(&arena), slots_(arena, 0) {
    size_t slots = 16;
    while (slots < expected * 2)
      slots *= 2;
    slots_.assign_zeroed(slots);
  }

  static uint64_t key(uint32_t scope, uint32_t name, Meaning meaning) {
    return (uint64_t(scope) << 32) | (uint64_t(name) << 2) | uint64_t(meaning);
  }

  uint32_t find(uint64_t key) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = index(key, mask);; i = (i + 1) & mask) {
      const Entry &slot = slots_[i];
      if (slot.value_plus_one == 0)
        return kAbsent;
      if (slot.key == key)
        return slot.value_plus_one - 1;
    }
  }

  // Adds key -> value unless the key is present; returns the value the key now maps to.
  uint32_t insert(uint64_t key, uint32_t value) {
    size_t mask = slots_.size() - 1;
    size_t i = index(key, mask);
    for (; slots_[i].value_plus_one != 0; i = (i + 1) & mask) {
      if (slots_[i].key == key)
        return slots_[i].value_plus_one - 1;
    }
    slots_[i] = Entry{key, value + 1};
    if (++count_ * 2 > slots_.size())
      grow();
    return value;
  }

private:
  struct Entry {
    uint64_t key;
    uint32_t value_plus_one; // 0 = empty
  };

  static size_t index(uint64_t key, size_t mask) {
    return static_cast<size_t>(hash_mix(key, 0x9e3779b97f4a7c15ull)) & mask;
  }

  void grow() {
    ArenaVector<Entry> old = slots_;
    slots_ = ArenaVector<Entry>(*arena_, old.size() * 2);
    slots_.assign_zeroed(old.size() * 2);
    size_t mask = slots_.size() - 1;
    for (const Entry &entry : old) {
      if (entry.value_plus_one == 0)
        continue;
      size_t i = index(entry.key, mask);
      while (slots_[i].value_plus_one != 0)
        i = (i + 1) & mask;
      slots_[i] = entry;
    }
  }

  Arena *arena_;
  ArenaVector<Entry> slots_;
  size_t count_ = 0;
};

} // namespace vorn::semantic
