#include "support/utf8.h"

#include <cstdint>
#include <cstring>

#include "platform/path.h"

namespace vorn {
namespace {

// Length of the well-formed sequence starting at `p`, or 0 when the bytes there are ill-formed.
size_t sequence_length(const unsigned char *p, const unsigned char *end) {
  unsigned char b0 = p[0];
  if (b0 < 0x80)
    return 1;
  size_t avail = size_t(end - p);
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF)
    return avail >= 2 && cont(p[1]) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (avail < 3)
      return 0;
    unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    return p[1] >= lo && p[1] <= hi && cont(p[2]) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (avail < 4)
      return 0;
    unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= lo && p[1] <= hi && cont(p[2]) && cont(p[3]) ? 4 : 0;
  }
  return 0;
}

// Bytes of the maximal ill-formed subpart at `p` (at least 1): the lead byte plus the
// continuation bytes that could still have been part of a valid sequence.
size_t invalid_prefix(const unsigned char *p, const unsigned char *end) {
  unsigned char b0 = p[0];
  size_t need = b0 >= 0xF0 && b0 <= 0xF4   ? 4
                : b0 >= 0xE0 && b0 <= 0xEF ? 3
                : b0 >= 0xC2 && b0 <= 0xDF ? 2
                                           : 1;
  size_t n = 1;
  while (n < need && p + n < end) {
    unsigned char b = p[n], lo = 0x80, hi = 0xBF;
    if (n == 1 && b0 == 0xE0)
      lo = 0xA0;
    if (n == 1 && b0 == 0xED)
      hi = 0x9F;
    if (n == 1 && b0 == 0xF0)
      lo = 0x90;
    if (n == 1 && b0 == 0xF4)
      hi = 0x8F;
    if (b < lo || b > hi)
      break;
    ++n;
  }
  return n;
}

bool ascii_word(const unsigned char *p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

// Four words at once: most source text is ASCII, and this loop is its fast road.
bool ascii_block(const unsigned char *p) {
  uint64_t words[4];
  std::memcpy(words, p, 32);
  return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
  auto p = reinterpret_cast<const unsigned char *>(bytes.data());
  auto end = p + bytes.size();
  while (p < end) {
    if (end - p >= 32 && ascii_block(p)) {
      p += 32;
      continue;
    }
    if (end - p >= 8 && ascii_word(p)) {
      p += 8;
      continue;
    }
    size_t n = sequence_length(p, end);
    if (n == 0)
      return false;
    p += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto begin = reinterpret_cast<const unsigned char *>(bytes.data());
  auto p = begin, end = begin + bytes.size();
  while (p < end) {
    size_t n = sequence_length(p, end);
    if (n > 0) {
      out.append(reinterpret_cast<const char *>(p), n);
      p += n;
    } else {
      out.append("\xEF\xBF\xBD");
      p += invalid_prefix(p, end);
    }
  }
  return out;
}

std::string wtf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t start = 0;
  for (size_t i = 0; i + 2 < bytes.size(); ++i) {
    // ED A0..BF 80..BF: U+D800 to U+DFFF. ED is never a continuation byte.
    auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    if (byte(i) != 0xED || byte(i + 1) < 0xA0 || byte(i + 1) > 0xBF || (byte(i + 2) & 0xC0) != 0x80)
      continue;
    out += utf8_lossy(bytes.substr(start, i - start));
    out += "\xEF\xBF\xBD";
    start = i + 3;
    i += 2;
  }
  out += utf8_lossy(bytes.substr(start));
  return out;
}

std::string display_path(std::string_view path) {
  return platform::kWindowsPaths ? wtf8_lossy(path) : utf8_lossy(path);
}

namespace {

// Bytes a sequence with this lead byte needs; 0 for a byte that cannot lead one.
size_t needed_length(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

// Where an unfinished sequence at the end of `bytes` begins, or bytes.size() if none.
size_t unfinished_tail(std::string_view bytes) {
  size_t n = bytes.size();
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    auto byte = static_cast<unsigned char>(bytes[n - back]);
    if ((byte & 0xC0) == 0x80)
      continue;
    return needed_length(byte) > back ? n - back : n;
  }
  return n;
}

} // namespace

bool Utf8StreamValidator::feed(std::string_view bytes) {
  if (!valid_)
    return false;
  // First complete the sequence left over from the previous piece.
  while (pending_size_ > 0 && !bytes.empty()) {
    pending_[pending_size_++] = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    size_t needed = needed_length(pending_[0]);
    if (pending_size_ < needed)
      continue;
    std::string_view sequence(reinterpret_cast<const char *>(pending_), pending_size_);
    valid_ = is_valid_utf8(sequence);
    pending_size_ = 0;
    if (!valid_)
      return false;
  }
  size_t tail = unfinished_tail(bytes);
  if (!is_valid_utf8(bytes.substr(0, tail)))
    return valid_ = false;
  for (size_t i = tail; i < bytes.size(); ++i) {
    pending_[pending_size_++] = static_cast<unsigned char>(bytes[i]);
  }
  return true;
}

} // namespace vorn
