#include "support/arena.h"

#include <algorithm>
#include <cstdlib>

namespace vorn {

namespace {
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestGrowth = 16 * 1024 * 1024;
}  // namespace

Arena::~Arena() {
  while (head_ != nullptr) {
    Block* previous = head_->previous;
    std::free(head_);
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
  void* memory = std::malloc(block_size);
  if (memory == nullptr) throw std::bad_alloc();
  Block* block = static_cast<Block*>(memory);
  block->previous = head_;
  block->size = block_size;
  head_ = block;
  reserved_ += block_size;
  cursor_ = reinterpret_cast<char*>(block + 1);
  limit_ = reinterpret_cast<char*>(block) + block_size;
  return allocate(size, align);
}

}  // namespace vorn
