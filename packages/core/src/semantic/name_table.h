// Interns the identifier names of one file into dense numbers, so that scope tables compare
// and hash small integers instead of strings. Names are views into the source or the arena.
// Each name also heads the chain of its references still waiting for resolution.
#pragma once

#include <bit>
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
      : arena_(&arena), slots_(arena, 0), texts_(arena, expected + 16),
        pending_(arena, expected + 16) {
    size_t slots = 16;
    while (slots < expected * 2)
      slots *= 2;
    slots_.assign_zeroed(slots);
    shift_ = 64 - std::countr_zero(slots);
  }

  // Most names are at most 16 bytes long: their bytes are the key itself (a short name's, or
  // the first and the last 8 of a longer one's), so a lookup never reads the text of the name it
  // finds, and its loop stays small enough to be inlined. Still longer names are keyed by a hash
  // of their bytes and compared with the text on a match.
  uint32_t intern(std::string_view text) {
    size_t n = text.size();
    const char *p = text.data();
    if (n <= 8)
      return find_or_insert(pack_short(p, n), 0, text);
    if (n <= 16)
      return find_or_insert(load<uint64_t>(p), load<uint64_t>(p + n - 8), text);
    return intern_long(text);
  }

  uint32_t &newest_pending(uint32_t id) { return pending_[id]; }

private:
  struct Slot {
    uint64_t head = 0;        // a short name's bytes, a longer one's first 8, or a hash
    uint64_t tail = 0;        // the last 8 bytes of a name longer than 8, else 0
    uint32_t size = 0;        // the name's length
    uint32_t id_plus_one = 0; // 0 = empty
  };

  template <class T> static T load(const char *p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
  }

  // Fixed-size loads, two overlapping words or three single bytes, never a byte-wise copy
  // (which would stall on store forwarding). For a given length they determine every byte.
  static uint64_t pack_short(const char *p, size_t n) {
    if (n >= 4)
      return (uint64_t(load<uint32_t>(p)) << 32) | load<uint32_t>(p + n - 4);
    if (n == 0)
      return 0;
    return (uint64_t(uint8_t(p[0])) << 16) | (uint64_t(uint8_t(p[n >> 1])) << 8) |
           uint8_t(p[n - 1]);
  }

  [[gnu::noinline]] uint32_t intern_long(std::string_view text) {
    const char *p = text.data();
    size_t n = text.size();
    return find_or_insert(hash_long(p, n), load<uint64_t>(p + n - 8), text);
  }

  uint32_t find_or_insert(uint64_t head, uint64_t tail, std::string_view text) {
    uint32_t size = static_cast<uint32_t>(text.size());
    size_t mask = slots_.size() - 1;
    for (size_t i = index(head, tail, size);; i = (i + 1) & mask) {
      const Slot &slot = slots_[i];
      if (slot.id_plus_one == 0)
        return insert(i, head, tail, text);
      if (slot.head == head && slot.tail == tail && slot.size == size &&
          (size <= 16 || same_long(texts_[slot.id_plus_one - 1], text.data(), size))) {
        return slot.id_plus_one - 1;
      }
    }
  }

  // Two texts of the same length, more than 16 bytes: word by word, the last word overlapping
  // the one before it, without a call.
  static bool same_long(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (load<uint64_t>(a + i) != load<uint64_t>(b + i))
        return false;
    }
    return load<uint64_t>(a + n - 8) == load<uint64_t>(b + n - 8);
  }

  static uint64_t hash_long(const char *p, size_t n) {
    uint64_t h = 0xa0761d6478bd642full ^ n;
    for (; n > 8; p += 8, n -= 8)
      h = hash_mix(h ^ load<uint64_t>(p), 0xe7037ed1a0b428dbull);
    return h ^ load<uint64_t>(p + n - 8);
  }

  // Multiplicative hashing: the top bits of the product pick the slot.
  size_t index(uint64_t head, uint64_t tail, uint32_t size) const {
    uint64_t key = head ^ (tail * 0xe7037ed1a0b428dbull) ^ size;
    return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> shift_);
  }

  [[gnu::noinline]] uint32_t insert(size_t slot, uint64_t head, uint64_t tail,
                                    std::string_view text) {
    uint32_t id = static_cast<uint32_t>(texts_.size());
    texts_.push_back(text.data());
    pending_.push_back(kNone);
    slots_[slot] = Slot{head, tail, static_cast<uint32_t>(text.size()), id + 1};
    if (texts_.size() * 2 > slots_.size())
      grow();
    return id;
  }

  // The key and the size give the slot, so growing re-reads no name.
  void grow() {
    ArenaVector<Slot> old = slots_;
    slots_ = ArenaVector<Slot>(*arena_, old.size() * 2);
    slots_.assign_zeroed(old.size() * 2);
    --shift_;
    size_t mask = slots_.size() - 1;
    for (const Slot &slot : old) {
      if (slot.id_plus_one == 0)
        continue;
      size_t i = index(slot.head, slot.tail, slot.size);
      while (slots_[i].id_plus_one != 0)
        i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  Arena *arena_;
  ArenaVector<Slot> slots_;
  ArenaVector<const char *> texts_; // the first spelling of each name
  ArenaVector<uint32_t> pending_;   // per name: the newest waiting reference, kNone if none
  int shift_ = 0;
};

} // namespace vorn::semantic
