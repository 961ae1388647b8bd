// Interns the identifier names of one file into dense numbers, so that scope tables compare
// and hash small integers instead of strings. Names are views into the source or the arena.
// Each name also heads the chain of its references still waiting for resolution.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "semantic/arena_vector.h"
#include "support/hash.h"

namespace vorn::semantic {

class NameTable {
public:
  static constexpr uint32_t kNone = UINT32_MAX;

  NameTable(Arena &arena, size_t expected)
      : arena_(&arena), slots_(arena, 0), names_(arena, expected + 16) {
    size_t slots = 16;
    while (slots < expected * 2)
      slots *= 2;
    slots_.assign(slots, Slot{});
  }

  uint32_t intern(std::string_view text) {
    uint32_t tag = static_cast<uint32_t>(hash_name(text) >> 32);
    size_t mask = slots_.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
      Slot &slot = slots_[i];
      if (slot.id_plus_one == 0)
        return insert(slot, tag, text);
      if (slot.tag == tag && same_text(names_[slot.id_plus_one - 1], text)) {
        return slot.id_plus_one - 1;
      }
    }
  }

  std::string_view text(uint32_t id) const { return {names_[id].data, names_[id].size}; }
  uint32_t &newest_pending(uint32_t id) { return names_[id].newest_pending; }

private:
  struct Slot {
    uint32_t tag = 0;         // high half of the name's hash; its low bits pick the slot
    uint32_t id_plus_one = 0; // 0 = empty
  };
  struct Name {
    const char *data;
    uint32_t size;
    uint32_t newest_pending;
  };

  // Identifiers are short: the last 1 to 8 bytes are read with fixed-size loads (two
  // overlapping words, or three single bytes), never through a byte-wise copy, which would
  // stall on store forwarding. For a given length the loads determine every byte.
  static uint64_t hash_name(std::string_view text) {
    const char *p = text.data();
    size_t n = text.size();
    uint64_t h = 0xa0761d6478bd642full ^ n;
    for (; n > 8; p += 8, n -= 8)
      h = hash_mix(h ^ load<uint64_t>(p), 0xe7037ed1a0b428dbull);
    uint64_t tail = 0;
    if (n >= 4) {
      tail = (uint64_t(load<uint32_t>(p)) << 32) | load<uint32_t>(p + n - 4);
    } else if (n > 0) {
      tail =
          (uint64_t(uint8_t(p[0])) << 16) | (uint64_t(uint8_t(p[n >> 1])) << 8) | uint8_t(p[n - 1]);
    }
    return hash_mix(h ^ tail ^ 0x8ebc6af09c88c6e3ull, 0xe7037ed1a0b428dbull);
  }

  // Short texts compare with the same fixed-size overlapping loads as the hash.
  static bool same_text(const Name &name, std::string_view text) {
    size_t n = text.size();
    if (name.size != n)
      return false;
    const char *a = name.data;
    const char *b = text.data();
    if (n > 16)
      return std::memcmp(a, b, n) == 0;
    if (n > 8)
      return load<uint64_t>(a) == load<uint64_t>(b) &&
             load<uint64_t>(a + n - 8) == load<uint64_t>(b + n - 8);
    if (n >= 4)
      return load<uint32_t>(a) == load<uint32_t>(b) &&
             load<uint32_t>(a + n - 4) == load<uint32_t>(b + n - 4);
    return n == 0 || (a[0] == b[0] && a[n >> 1] == b[n >> 1] && a[n - 1] == b[n - 1]);
  }

  template <class T> static T load(const char *p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
  }

  uint32_t insert(Slot &slot, uint32_t tag, std::string_view text) {
    uint32_t id = static_cast<uint32_t>(names_.size());
    names_.push_back(Name{text.data(), static_cast<uint32_t>(text.size()), kNone});
    slot = Slot{tag, id + 1};
    if (names_.size() * 2 > slots_.size())
      grow();
    return id;
  }

  // The tag keeps the hash, so growing re-reads no name.
  void grow() {
    ArenaVector<Slot> old = slots_;
    slots_ = ArenaVector<Slot>(*arena_, old.size() * 2);
    slots_.assign(old.size() * 2, Slot{});
    size_t mask = slots_.size() - 1;
    for (const Slot &slot : old) {
      if (slot.id_plus_one == 0)
        continue;
      size_t i = slot.tag & mask;
      while (slots_[i].id_plus_one != 0)
        i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  Arena *arena_;
  ArenaVector<Slot> slots_;
  ArenaVector<Name> names_;
};

} // namespace vorn::semantic
