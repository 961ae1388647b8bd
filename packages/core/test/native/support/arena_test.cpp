// Arenas on a thread with a reserve of address space: blocks come back for the next file, an
// arena that outgrows the reserve goes on with the system allocator, and arenas alive at the
// same time never share memory.
#include "support/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace vorn {
namespace {

constexpr size_t kReserve = size_t(1) << 20;

// Runs `body` on a fresh thread that has a reserve of kReserve bytes.
void on_reserved_thread(const std::function<void()> &body) {
  std::thread([&] {
    ASSERT_TRUE(reserve_arena_memory(kReserve));
    body();
  }).join();
}

bool filled_with(const char *p, size_t n, char value) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != value)
      return false;
  }
  return true;
}

TEST(ArenaReserve, TheNextArenaReusesTheBlocksOfTheLastOne) {
  on_reserved_thread([] {
    void *first;
    {
      Arena arena;
      first = arena.allocate(100, 8);
    }
    Arena next;
    EXPECT_EQ(next.allocate(100, 8), first);
  });
}

TEST(ArenaReserve, AnArenaLargerThanTheReserveGoesOnWithTheAllocator) {
  on_reserved_thread([] {
    Arena arena;
    std::vector<char *> chunks;
    for (int i = 0; i < 64; ++i) { // 4 MiB in all, four times the reserve
      char *chunk = arena.allocate_array<char>(64 * 1024);
      std::memset(chunk, char(i), 64 * 1024);
      chunks.push_back(chunk);
    }
    char *single = arena.allocate_array<char>(2 * kReserve);
    std::memset(single, 'x', 2 * kReserve);
    for (int i = 0; i < 64; ++i)
      ASSERT_TRUE(filled_with(chunks[i], 64 * 1024, char(i))) << i;
    EXPECT_TRUE(filled_with(single, 2 * kReserve, 'x'));
  });
}

TEST(ArenaReserve, ArenasAliveTogetherKeepTheirOwnMemory) {
  on_reserved_thread([] {
    std::optional<Arena> a(std::in_place);
    Arena b;
    char *kept = b.allocate_array<char>(1000);
    std::memset(kept, 'b', 1000);
    a->allocate_array<char>(1000);
    a.reset(); // released out of order: b's block must stay where it is
    Arena c;
    for (int i = 0; i < 8; ++i)
      std::memset(c.allocate_array<char>(32 * 1024), 'c', 32 * 1024);
    EXPECT_TRUE(filled_with(kept, 1000, 'b'));
  });
}

TEST(ArenaReserve, ThreadsWithoutAReserveUseTheAllocator) {
  Arena arena;
  char *text = arena.allocate_array<char>(3 * kReserve);
  std::memset(text, 'z', 3 * kReserve);
  EXPECT_TRUE(filled_with(text, 3 * kReserve, 'z'));
}

} // namespace
} // namespace vorn
