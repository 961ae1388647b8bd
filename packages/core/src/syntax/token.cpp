// Token spellings and keyword recognition. Keywords are found by their length, first and second
// letter in a table built at compile time, then compared with one fixed-size compare: no hashing,
// no allocation.
#include "syntax/token.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vorn::syntax {

namespace {

struct KeywordEntry {
  std::string_view text;
  TokenKind kind;
};

constexpr auto kKeywords = [] {
  std::array entries{
#define VORN_KEYWORD_ENTRY(name, text) KeywordEntry{text, TokenKind::name},
      VORN_TOKEN_RESERVED(VORN_KEYWORD_ENTRY) VORN_TOKEN_STRICT_RESERVED(VORN_KEYWORD_ENTRY)
          VORN_TOKEN_CONTEXTUAL(VORN_KEYWORD_ENTRY)
#undef VORN_KEYWORD_ENTRY
  };
  std::sort(entries.begin(), entries.end(), [](const KeywordEntry &a, const KeywordEntry &b) {
    if (a.text.size() != b.text.size())
      return a.text.size() < b.text.size();
    return a.text[0] < b.text[0];
  });
  return entries;
}();

constexpr size_t kMaxKeywordLength = kLongestKeyword;

struct Bucket {
  uint8_t first = 0;
  uint8_t count = 0;
  uint32_t second_letters = 0; // bit c - 'a' set when a keyword of the bucket has c second
};

// Bucket [length][first letter - 'a'] lists the keywords of that length and first letter.
constexpr auto kBuckets = [] {
  std::array<std::array<Bucket, 26>, kMaxKeywordLength + 1> buckets{};
  for (size_t i = 0; i < kKeywords.size(); ++i) {
    Bucket &bucket = buckets[kKeywords[i].text.size()][kKeywords[i].text[0] - 'a'];
    if (bucket.count == 0)
      bucket.first = static_cast<uint8_t>(i);
    ++bucket.count;
    bucket.second_letters |= 1u << (kKeywords[i].text[1] - 'a');
  }
  return buckets;
}();

static_assert(std::all_of(kKeywords.begin(), kKeywords.end(), [](const KeywordEntry &e) {
  return e.text.size() >= 2 && e.text.size() <= kMaxKeywordLength && e.text[0] >= 'a' &&
         e.text[0] <= 'z' && e.text[1] >= 'a' && e.text[1] <= 'z';
}));

constexpr std::string_view kTexts[] = {
#define VORN_TOKEN_TEXT(name, text) text,
    VORN_TOKEN_KINDS(VORN_TOKEN_TEXT)
#undef VORN_TOKEN_TEXT
};

} // namespace

std::string_view token_kind_text(TokenKind kind) {
  auto index = static_cast<size_t>(kind);
  return index < std::size(kTexts) ? kTexts[index] : std::string_view("token");
}

namespace {

// Names of one length: the compare has a constant size, so it compiles to a few word compares.
template <size_t N> TokenKind keyword_of_length(const char *name) {
  unsigned letter = static_cast<unsigned char>(name[0]) - 'a';
  if (letter >= 26)
    return TokenKind::Identifier;
  const Bucket &bucket = kBuckets[N][letter];
  unsigned second = static_cast<unsigned char>(name[1]) - 'a';
  if (second >= 26 || !(bucket.second_letters & (1u << second)))
    return TokenKind::Identifier;
  for (uint8_t i = bucket.first; i < bucket.first + bucket.count; ++i) {
    if (std::memcmp(name, kKeywords[i].text.data(), N) == 0)
      return kKeywords[i].kind;
  }
  return TokenKind::Identifier;
}

} // namespace

TokenKind keyword_kind(std::string_view name) {
  static_assert(kMaxKeywordLength == 11, "one case per keyword length below");
  const char *p = name.data();
  switch (name.size()) {
  case 2:
    return keyword_of_length<2>(p);
  case 3:
    return keyword_of_length<3>(p);
  case 4:
    return keyword_of_length<4>(p);
  case 5:
    return keyword_of_length<5>(p);
  case 6:
    return keyword_of_length<6>(p);
  case 7:
    return keyword_of_length<7>(p);
  case 8:
    return keyword_of_length<8>(p);
  case 9:
    return keyword_of_length<9>(p);
  case 10:
    return keyword_of_length<10>(p);
  case 11:
    return keyword_of_length<11>(p);
  default:
    return TokenKind::Identifier;
  }
}

} // namespace vorn::syntax
