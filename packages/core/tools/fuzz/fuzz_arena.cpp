// The per-file arena under arbitrary sequences of requests: every block handed out is aligned,
// disjoint from all others and writable at both ends (ASan catches a block that runs past the
// memory the arena got from the system).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "support/arena.h"

namespace {

struct Granted {
  unsigned char* bytes;
  size_t size;
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
  std::string_view rest_slice(size_t n) {
    n = n < size_ - at_ ? n : size_ - at_;
    std::string_view slice(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return slice;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

Granted request(vorn::Arena& arena, Reader& in) {
  uint8_t op = in.byte();
  size_t align = size_t(1) << ((op >> 2) & 7);
  switch (op & 3) {
    case 0:
    case 1: {
      // Large requests go past the largest block growth and get a block of their own.
      size_t size = (op & 3) == 0 ? in.word() : size_t(in.word() & 0x3ff) << 12;
      auto* bytes = static_cast<unsigned char*>(arena.allocate(size, align));
      if (reinterpret_cast<uintptr_t>(bytes) % align != 0) vorn::fuzz::fail("block misaligned");
      return {bytes, size};
    }
    case 2: {
      std::string_view copy = arena.copy_string(in.rest_slice(in.byte()));
      return {reinterpret_cast<unsigned char*>(const_cast<char*>(copy.data())), copy.size()};
    }
    default: {
      size_t n = in.byte();
      auto* items = arena.allocate_array<uint64_t>(n);
      if (reinterpret_cast<uintptr_t>(items) % alignof(uint64_t) != 0) {
        vorn::fuzz::fail("array misaligned");
      }
      return {reinterpret_cast<unsigned char*>(items), n * sizeof(uint64_t)};
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorn::Arena arena;
  Reader in(data, size);
  std::vector<Granted> granted;
  size_t total = 0;
  // Bounded so that one input cannot ask for more memory than the fuzzer allows.
  while (!in.done() && granted.size() < 4096 && total < (size_t(64) << 20)) {
    Granted g = request(arena, in);
    if (g.size == 0) continue;
    if (g.bytes == nullptr) vorn::fuzz::fail("null block");
    g.bytes[0] = 1;
    g.bytes[g.size - 1] = 1;
    total += g.size;
    granted.push_back(g);
  }
  std::sort(granted.begin(), granted.end(),
            [](const Granted& a, const Granted& b) { return a.bytes < b.bytes; });
  for (size_t i = 1; i < granted.size(); ++i) {
    if (granted[i - 1].bytes + granted[i - 1].size > granted[i].bytes) {
      vorn::fuzz::fail("blocks overlap");
    }
  }
  if (arena.bytes_reserved() < total) vorn::fuzz::fail("reserved less than handed out");
  return 0;
}
