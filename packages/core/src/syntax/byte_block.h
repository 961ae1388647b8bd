// Sixteen-byte blocks for the lexer's scans: load, compare lane by lane, and a mask of the lanes
// that matched, with SSE2 (every x86-64), NEON (every AArch64) or WebAssembly SIMD128. Elsewhere
// VORN_BYTE_BLOCKS is 0 and the scans run their scalar versions only.
#pragma once

#include <bit>
#include <cstdint>

// MSVC names its targets apart: x64 always has SSE2, ARM64 always NEON.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VORN_SSE2 1
#elif defined(__ARM_NEON) || defined(__aarch64__) || defined(_M_ARM64)
#define VORN_NEON 1
#endif

#if defined(VORN_SSE2)
#include <emmintrin.h>
#define VORN_BYTE_BLOCKS 1
#elif defined(VORN_NEON)
#include <arm_neon.h>
#define VORN_BYTE_BLOCKS 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define VORN_BYTE_BLOCKS 1
#else
#define VORN_BYTE_BLOCKS 0
#endif

#if VORN_BYTE_BLOCKS
namespace vorn::syntax::block {

constexpr uint32_t kSize = 16;

#if defined(VORN_SSE2)
using Block = __m128i;
// One bit per lane.
constexpr int kLaneBits = 1;
inline Block load(const char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline Block splat(char c) { return _mm_set1_epi8(c); }
inline Block equal(Block x, Block y) { return _mm_cmpeq_epi8(x, y); }
inline Block either(Block x, Block y) { return _mm_or_si128(x, y); }
// Lanes from lo to hi, two printable ASCII bytes. Signed compares: lanes from 0x80 up are negative
// and fall outside every ASCII range.
inline Block in_range(Block x, char lo, char hi) {
  return _mm_and_si128(_mm_cmpgt_epi8(x, splat(static_cast<char>(lo - 1))),
                       _mm_cmplt_epi8(x, splat(static_cast<char>(hi + 1))));
}
inline uint64_t lanes(Block matched) { return static_cast<uint32_t>(_mm_movemask_epi8(matched)); }
#elif defined(VORN_NEON)
using Block = uint8x16_t;
// NEON has no byte movemask: narrowing each 16-bit pair by 4 bits leaves four bits per lane.
constexpr int kLaneBits = 4;
inline Block load(const char *p) { return vld1q_u8(reinterpret_cast<const uint8_t *>(p)); }
inline Block splat(char c) { return vdupq_n_u8(static_cast<uint8_t>(c)); }
inline Block equal(Block x, Block y) { return vceqq_u8(x, y); }
inline Block either(Block x, Block y) { return vorrq_u8(x, y); }
inline Block in_range(Block x, char lo, char hi) {
  return vcleq_u8(vsubq_u8(x, splat(lo)), splat(static_cast<char>(hi - lo)));
}
inline uint64_t lanes(Block matched) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(matched), 4)), 0);
}
#else
using Block = v128_t;
constexpr int kLaneBits = 1;
inline Block load(const char *p) { return wasm_v128_load(p); }
inline Block splat(char c) { return wasm_i8x16_splat(c); }
inline Block equal(Block x, Block y) { return wasm_i8x16_eq(x, y); }
inline Block either(Block x, Block y) { return wasm_v128_or(x, y); }
inline Block in_range(Block x, char lo, char hi) {
  return wasm_u8x16_le(wasm_i8x16_sub(x, splat(lo)), splat(static_cast<char>(hi - lo)));
}
inline uint64_t lanes(Block matched) { return wasm_i8x16_bitmask(matched); }
#endif

// The mask of `lanes` when every lane matched.
constexpr uint64_t kAllLanes = kLaneBits * kSize == 64 ? ~0ull : (1ull << (kLaneBits * kSize)) - 1;

// Steps `i` over the whole blocks of the text up to `size`: find() stops at the first lane that
// `classify` (Block -> Block of matched lanes) matches, skip() at the first it does not. True with
// `i` at that byte, or false with `i` where fewer than kSize bytes are left.
template <bool kSkip, typename Classify>
inline bool scan(const char *data, uint32_t &i, uint32_t size, Classify classify) {
  while (i + kSize <= size) {
    uint64_t stops = lanes(classify(load(data + i)));
    if constexpr (kSkip)
      stops ^= kAllLanes;
    if (stops != 0) {
      i += static_cast<uint32_t>(std::countr_zero(stops)) / kLaneBits;
      return true;
    }
    i += kSize;
  }
  return false;
}

template <typename Classify>
inline bool find(const char *data, uint32_t &i, uint32_t size, Classify classify) {
  return scan<false>(data, i, size, classify);
}

template <typename Classify>
inline bool skip(const char *data, uint32_t &i, uint32_t size, Classify classify) {
  return scan<true>(data, i, size, classify);
}

} // namespace vorn::syntax::block
#endif
