// A bump allocator for everything one file's front end builds: syntax tree, lists, decoded
// strings, scope tables. Objects placed here must be trivially destructible; the whole arena
// is released at once when the job that owns it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vorn {

// Gives the calling thread a reserve of `bytes` of address space from which the blocks of its
// arenas are taken before any falls back to the system allocator. Meant for the long-lived
// worker threads: a thread that compiles file after file then keeps its blocks mapped, where
// the allocator would grow and trim its heap around every large file, each step a system call
// that holds up the page faults of every other thread. False if the space could not be mapped.
bool reserve_arena_memory(size_t bytes);

// Touches the first `bytes` of this thread's reserve (at most what it keeps resident), so that
// the arenas of its first files find their pages mapped instead of faulting them in one at a
// time while they parse.
void warm_arena_memory(size_t bytes);

struct ArenaReserve;

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // Throws std::bad_alloc when the system has no memory left.
  void* allocate(size_t size, size_t align) {
    uintptr_t p = (reinterpret_cast<uintptr_t>(cursor_) + (align - 1)) & ~(uintptr_t(align) - 1);
    if (p + size > reinterpret_cast<uintptr_t>(limit_) || cursor_ == nullptr) {
      return allocate_slow(size, align);
    }
    cursor_ = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // An uninitialised array of n trivially copyable elements.
  template <class T>
  T* allocate_array(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate(n * sizeof(T), alignof(T)));
  }

  template <class T>
  std::span<T> copy_array(std::span<const T> items) {
    if (items.empty()) return {};
    T* out = allocate_array<T>(items.size());
    std::memcpy(static_cast<void*>(out), items.data(), items.size() * sizeof(T));
    return {out, items.size()};
  }

  std::string_view copy_string(std::string_view text) {
    if (text.empty()) return {};
    char* out = allocate_array<char>(text.size());
    std::memcpy(out, text.data(), text.size());
    return {out, text.size()};
  }

  // Gives the unused tail of the latest allocation [p, p + allocated) back, keeping `used`
  // bytes: text decoded into space reserved for its worst case costs only what it needs.
  void shrink_last(char* p, size_t allocated, size_t used) {
    if (p + allocated == cursor_) cursor_ = p + used;
  }

  // Bytes handed out so far, blocks' slack included (for benchmarks and tests).
  size_t bytes_reserved() const { return reserved_; }

 private:
  struct Block {
    Block* previous;
    size_t size;
    ArenaReserve* reserve;  // the reserve it came from, or null for the system allocator
  };
  void* allocate_slow(size_t size, size_t align);

  Block* head_ = nullptr;
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  size_t reserved_ = 0;
};

}  // namespace vorn
