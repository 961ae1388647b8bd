// Keyword recognition for the lexer's identifier scan: a perfect hash of (length, first, second
// and last letter) picks the one keyword a name can be, and one masked compare of two words
// decides. Built at compile time; no search, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syntax/token.h"

namespace vorn::syntax::keywords {

inline constexpr std::string_view kTexts[] = {
#define VORN_KEYWORD_TEXT(name, text) text,
    VORN_TOKEN_RESERVED(VORN_KEYWORD_TEXT) VORN_TOKEN_STRICT_RESERVED(VORN_KEYWORD_TEXT)
        VORN_TOKEN_CONTEXTUAL(VORN_KEYWORD_TEXT)
#undef VORN_KEYWORD_TEXT
};
inline constexpr size_t kCount = std::size(kTexts);

// The keyword kinds follow the texts above in the same order, starting at kFirstReserved.
inline constexpr TokenKind kind_of(size_t index) {
  return static_cast<TokenKind>(static_cast<size_t>(kFirstReserved) + index);
}
static_assert(static_cast<size_t>(kind_of(kCount)) == static_cast<size_t>(TokenKind::Count));
static_assert([] {
  for (std::string_view text : kTexts) {
    if (text.size() < 2 || text.size() > kLongestKeyword)
      return false;
  }
  return true;
}());

// An odd multiplier under which no two keywords share a slot (the static_assert below checks
// it). After a change to the keyword list that fails, another is needed: at this table size about
// one odd constant in ten million passes, which a search over them finds within a second.
inline constexpr uint32_t kMultiplier = 0x00d7576bu;
inline constexpr unsigned kSlotBits = 8;

inline constexpr uint32_t slot_of(unsigned char first, unsigned char second, unsigned char last,
                                  size_t length) {
  uint32_t key = first | second << 8 | uint32_t{last} << 16 | static_cast<uint32_t>(length) << 24;
  return (key * kMultiplier) >> (32 - kSlotBits);
}

// The kind of a slot's keyword is kept in the top byte of its second word, which no keyword's
// text reaches.
inline constexpr uint64_t kTextOfHigh = (uint64_t{1} << 56) - 1;
static_assert(kLongestKeyword <= 8 + 7);

struct Table {
  // By slot: the keyword that hashes there, as two little-endian words of its bytes, zero beyond
  // its length (keywords are at most 11 bytes, none of them zero), with its kind on top; one load
  // of the slot brings all that the lookup compares. A slot no keyword hashes to is all zero and
  // matches no name (names have nonzero bytes), so that the lookup needs no branch on an empty
  // slot: whether a name is a keyword is as random as the text, and a branch on it mispredicts.
  struct alignas(16) Slot {
    uint64_t low = 0, high = 0;
  };
  std::array<Slot, 1u << kSlotBits> slots{};
  bool collision = false;
};

inline constexpr Table kTable = [] {
  Table table;
  for (size_t i = 0; i < kCount; ++i) {
    std::string_view text = kTexts[i];
    auto c = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    Table::Slot &slot = table.slots[slot_of(c(0), c(1), c(text.size() - 1), text.size())];
    table.collision |= slot.low != 0;
    for (size_t k = 0; k < text.size(); ++k)
      (k < 8 ? slot.low : slot.high) |= uint64_t{c(k)} << (8 * (k % 8));
    slot.high |= uint64_t{static_cast<uint8_t>(kind_of(i))} << 56;
  }
  return table;
}();
static_assert(!kTable.collision, "pick another multiplier");

// Bytes [0, length) of a 16-byte window, as masks of its two words; tables, so that the lookup
// has no branch on the length.
inline constexpr auto kLowMask = [] {
  std::array<uint64_t, 17> masks{};
  for (size_t length = 0; length <= 16; ++length)
    masks[length] = length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
  return masks;
}();
inline constexpr auto kHighMask = [] {
  std::array<uint64_t, 17> masks{};
  for (size_t length = 9; length <= 16; ++length)
    masks[length] = length >= 16 ? ~uint64_t{0} : (uint64_t{1} << (8 * (length - 8))) - 1;
  return masks;
}();

// Keywords are 2 to kLongestKeyword lowercase ASCII letters: most names are ruled out by their
// length and first byte, without a lookup.
inline bool may_be_keyword(const char *name, size_t length) {
  return length - 2 <= kLongestKeyword - 2 && static_cast<unsigned char>(name[0] - 'a') < 26;
}

// The keyword kind of the name at `name`, or Identifier, for a name of any length from 1 up
// (a name of nonzero bytes). The caller guarantees that 16 bytes can be read at `name` (the bytes
// after the name are masked). Names longer than 16 bytes compare their first 16, which no keyword
// has, as every keyword is zero from its length on.
inline TokenKind lookup_padded(const char *name, size_t length) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(name[k]); };
  const Table::Slot &slot = kTable.slots[slot_of(byte(0), byte(1), byte(length - 1), length)];
  size_t window = length < 16 ? length : 16;
  uint64_t low, high;
  std::memcpy(&low, name, 8);
  std::memcpy(&high, name + 8, 8);
  bool same = (((low & kLowMask[window]) ^ slot.low) |
               ((high & kHighMask[window]) ^ (slot.high & kTextOfHigh))) == 0;
  return same ? static_cast<TokenKind>(slot.high >> 56) : TokenKind::Identifier;
}

// The same for any name, wherever it lies.
inline TokenKind lookup(std::string_view name) {
  if (name.size() < 2 || name.size() > kLongestKeyword)
    return TokenKind::Identifier;
  char padded[16] = {};
  std::memcpy(padded, name.data(), name.size());
  return lookup_padded(padded, name.size());
}

} // namespace vorn::syntax::keywords
