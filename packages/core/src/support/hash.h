// One fast, unseeded, non-cryptographic hash for strings and symbol numbers. Iteration order of
// any table built on it carries no meaning.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorn {

inline uint64_t hash_mix(uint64_t a, uint64_t b) {
  __uint128_t product = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// wyhash-style: 8 bytes at a time, folded with a 64x64->128 multiply. `map` may rewrite each
// 8-byte word (the last one padded with zero bytes) before it is folded in.
template <typename Map>
inline uint64_t hash_words(std::string_view text, Map map) {
  constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                     k2 = 0x8ebc6af09c88c6e3ull;
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = k0 ^ n;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = hash_mix(h ^ map(word), k1);
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  if (n > 0) std::memcpy(&tail, p, n);
  return hash_mix(h ^ map(tail) ^ k2, k1);
}

inline uint64_t hash_bytes(std::string_view text) {
  return hash_words(text, [](uint64_t word) { return word; });
}

// Multiplicative (Fibonacci) hash of a 32-bit number, for symbol-keyed tables.
inline uint64_t hash_u32(uint32_t value) { return uint64_t(value) * 0x9e3779b97f4a7c15ull; }

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return hash_bytes(text); }
};

}  // namespace vorn
