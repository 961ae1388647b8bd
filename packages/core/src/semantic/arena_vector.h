// A growable array in the file's arena for the analysis' tables: no heap allocation per file,
// and the model can keep pointing into the final arrays. Growing copies into a block twice
// the size; the old block stays in the arena until the file's job ends.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "support/arena.h"

namespace vorn::semantic {

template <class T> class ArenaVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
  explicit ArenaVector(Arena &arena, size_t capacity = 16) : arena_(&arena) { reserve(capacity); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T &operator[](size_t i) { return data_[i]; }
  const T &operator[](size_t i) const { return data_[i]; }
  T *begin() { return data_; }
  T *end() { return data_ + size_; }
  const T *begin() const { return data_; }
  const T *end() const { return data_ + size_; }
  std::span<const T> span() const { return {data_, size_}; }

  T &back() { return data_[size_ - 1]; }
  void pop_back() { --size_; }

  void push_back(const T &value) {
    if (size_ == capacity_) [[unlikely]]
      grow();
    data_[size_++] = value;
  }

  // `count` elements of all-zero bytes, which every table here takes for empty slots: one
  // memset instead of a loop of stores.
  void assign_zeroed(size_t count) {
    reserve(count);
    std::memset(static_cast<void *>(data_), 0, count * sizeof(T));
    size_ = count;
  }

  void reserve(size_t capacity) {
    if (capacity <= capacity_)
      return;
    T *grown = arena_->allocate_array<T>(capacity);
    if (size_ > 0)
      std::memcpy(static_cast<void *>(grown), data_, size_ * sizeof(T));
    data_ = grown;
    capacity_ = capacity;
  }

private:
  // Out of line, so that the many callers of push_back keep a short path without a call.
  [[gnu::noinline]] void grow() { reserve(capacity_ * 2); }

  Arena *arena_;
  T *data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

} // namespace vorn::semantic
