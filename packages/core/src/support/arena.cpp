#include "support/arena.h"

#include <algorithm>
#include <cstdlib>

#include "platform/virtual_memory.h"

namespace vorn {

// A thread's reserve: blocks are cut from its start, one after the other, and all of them come
// back at once when the last arena that holds one is gone.
struct ArenaReserve {
  char* base = nullptr;
  size_t size = 0;
  size_t top = 0;        // bytes handed out
  size_t live = 0;       // blocks not given back yet
  size_t committed = 0;  // bytes from the start that are backed by memory: what may be resident
  ~ArenaReserve() {
    // A block still held by a live arena keeps the space mapped.
    if (base != nullptr && live == 0) platform::release_pages(base, size);
  }
};

namespace {
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestGrowth = 16 * 1024 * 1024;
// What a reserve keeps resident between files; pages above it are returned to the system once
// a large file is done, so that a thread does not hold on to the memory of its largest file.
constexpr size_t kKeptResident = 4 * 1024 * 1024;
// Where committing costs a system call, the reserve is committed this much at a time.
constexpr size_t kCommitStep = 1024 * 1024;

thread_local ArenaReserve thread_reserve;

// Backs the reserve with memory from its start up to `target`.
bool commit_up_to(ArenaReserve& reserve, size_t target) {
  if (target <= reserve.committed) return true;
  if (!platform::commit_pages(reserve.base + reserve.committed, target - reserve.committed))
    return false;
  reserve.committed = target;
  return true;
}

void* take_from_reserve(ArenaReserve& reserve, size_t size) {
  size_t rounded = (size + 63) & ~size_t(63);
  if (rounded < size || rounded > reserve.size - reserve.top) return nullptr;
  size_t top = reserve.top + rounded;
  if (top > reserve.committed &&
      !commit_up_to(reserve, std::min(reserve.size, (top + kCommitStep - 1) & ~(kCommitStep - 1))))
    return nullptr;
  void* block = reserve.base + reserve.top;
  reserve.top = top;
  ++reserve.live;
  return block;
}

void give_back(ArenaReserve& reserve) {
  if (--reserve.live != 0) return;
  reserve.top = 0;
  if (reserve.committed > kKeptResident) {
    platform::decommit_pages(reserve.base + kKeptResident, reserve.committed - kKeptResident);
    reserve.committed = kKeptResident;
  }
}
}  // namespace

bool reserve_arena_memory(size_t bytes) {
  if (thread_reserve.base != nullptr) return true;
  void* base = platform::reserve_pages(bytes);
  if (base == nullptr) return false;
  thread_reserve.base = static_cast<char*>(base);
  thread_reserve.size = bytes;
  return true;
}

void warm_arena_memory(size_t bytes) {
  ArenaReserve& reserve = thread_reserve;
  bytes = std::min({bytes, reserve.size, kKeptResident});
  size_t from = reserve.committed;
  if (reserve.base == nullptr || !commit_up_to(reserve, bytes)) return;
  constexpr size_t kPage = 4096;
  for (size_t at = from; at < bytes; at += kPage)
    static_cast<volatile char*>(reserve.base)[at] = 0;
}

Arena::~Arena() {
  while (head_ != nullptr) {
    Block* previous = head_->previous;
    if (head_->reserve != nullptr) {
      give_back(*head_->reserve);
    } else {
      std::free(head_);
    }
    head_ = previous;
  }
}

void* Arena::allocate_slow(size_t size, size_t align) {
  // Blocks double up to a cap so that a large file needs few of them, and a request larger
  // than the next block gets a block of its own size.
  size_t next = head_ == nullptr ? kFirstBlock : std::min(head_->size * 2, kLargestGrowth);
  size_t needed = size + align + sizeof(Block);
  if (needed < size) throw std::bad_alloc();
  size_t block_size = std::max(next, needed);
  ArenaReserve* reserve = thread_reserve.base != nullptr ? &thread_reserve : nullptr;
  void* memory = reserve != nullptr ? take_from_reserve(*reserve, block_size) : nullptr;
  if (memory == nullptr) {
    reserve = nullptr;
    memory = std::malloc(block_size);
  }
  if (memory == nullptr) throw std::bad_alloc();
  Block* block = static_cast<Block*>(memory);
  block->reserve = reserve;
  block->previous = head_;
  block->size = block_size;
  head_ = block;
  reserved_ += block_size;
  cursor_ = reinterpret_cast<char*>(block + 1);
  limit_ = reinterpret_cast<char*>(block) + block_size;
  return allocate(size, align);
}

}  // namespace vorn
