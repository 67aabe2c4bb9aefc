// The ring between the thread that looks ahead and the loop that takes the looks:
// one side fills it, the other empties it, and either waits while the other is behind.
#include "core/look_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace tamsor {
namespace {

using namespace std::chrono_literals;

// What a look gives for an index: unlike the index itself, so that a slot of the ring
// read before it was written, or left from the turn before, shows.
std::size_t ValueOf(std::size_t index) {
  return index * 7 + 3;
}

// Counts the looks, where they ran, and how far ahead of the loop each one was.
struct LookRecord {
  std::atomic<std::size_t> looks{0};
  std::atomic<std::size_t> startedTakes{0};  // At calls begun by the loop
  std::atomic<long> mostAhead{-1};           // index looked at minus the takes begun
  std::atomic<bool> offTheLoopsThread{true};
  std::thread::id loopThread = std::this_thread::get_id();

  void Looked(std::size_t index) {
    looks.fetch_add(1);
    const long ahead = static_cast<long>(index) - static_cast<long>(startedTakes.load());
    long seen = mostAhead.load();
    while (ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead)) {
    }
    if (std::this_thread::get_id() == loopThread)
      offTheLoopsThread = false;
  }
};

bool WaitFor(const std::function<bool()>& holds) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class LookAheadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::thread::hardware_concurrency() < 2)
      GTEST_SKIP() << "one core: the looks are made by the loop itself";
  }
};

template <typename Ring>
void TakeAll(Ring& ring, std::size_t from, std::size_t count, LookRecord& record) {
  for (std::size_t i = from; i < count; ++i) {
    record.startedTakes = i + 1;
    ASSERT_EQ(ring.At(i), ValueOf(i)) << i;
  }
}

TEST_F(LookAheadTest, EveryLookArrivesOnceAndInOrderOverManyTurnsOfTheRing) {
  LookRecord record;
  // Several turns, and a last batch that is not whole.
  const std::size_t count = 5 * 4096 + 17;
  std::vector<std::atomic<int>> timesLooked(count);
  {
    LookAhead ring(count, [&](std::size_t i) {
      record.Looked(i);
      timesLooked[i].fetch_add(1);
      return ValueOf(i);
    });
    ASSERT_TRUE(ring.aheadOnAThread());
    ASSERT_EQ(decltype(ring)::kRing, 4096u);
    TakeAll(ring, 0, count, record);
  }
  EXPECT_TRUE(record.offTheLoopsThread.load());
  EXPECT_EQ(record.looks.load(), count);
  EXPECT_TRUE(std::all_of(timesLooked.begin(), timesLooked.end(),
                          [](const std::atomic<int>& times) { return times == 1; }));
  EXPECT_LT(record.mostAhead.load(), 4096);  // never more than a ring's worth
}

TEST_F(LookAheadTest, AFullRingHoldsTheLookerBackUntilTheLoopTakes) {
  LookRecord record;
  const std::size_t count = 3 * 4096;
  LookAhead ring(count, [&](std::size_t i) {
    record.Looked(i);
    return ValueOf(i);
  });
  // The loop takes nothing yet: the ring fills, and the looker stops there.
  ASSERT_TRUE(WaitFor([&] { return record.looks >= 4096; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(record.looks.load(), 4096u);
  EXPECT_EQ(record.mostAhead.load(), 4095);

  // Room is handed back a batch at a time: one batch taken lets one batch more in.
  TakeAll(ring, 0, 64, record);
  ASSERT_TRUE(WaitFor([&] { return record.looks >= 4096 + 64; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(record.looks.load(), 4096u + 64);

  TakeAll(ring, 64, count, record);
  EXPECT_EQ(record.looks.load(), count);
  EXPECT_LT(record.mostAhead.load(), 4096);
}

TEST_F(LookAheadTest, AnEmptyRingHoldsTheLoopBackUntilTheLookIsThere) {
  LookRecord record;
  const std::size_t count = 2 * 4096;
  const std::size_t slow = 4096 + 128;  // in the second turn, the first of a batch
  std::atomic<bool> released{false};
  LookAhead ring(count, [&](std::size_t i) {
    if (i == slow) {
      while (!released)
        std::this_thread::sleep_for(1ms);
    }
    record.Looked(i);
    return ValueOf(i);
  });
  std::thread releaser([&released] {
    std::this_thread::sleep_for(100ms);
    released = true;
  });
  TakeAll(ring, 0, slow, record);
  // The loop has taken every look there is; the next take waits for its look.
  record.startedTakes = slow + 1;
  EXPECT_EQ(ring.At(slow), ValueOf(slow));
  EXPECT_TRUE(released.load());
  releaser.join();
  TakeAll(ring, slow + 1, count, record);
}

TEST_F(LookAheadTest, GoingAwayEarlyStopsTheLooker) {
  LookRecord record;
  const std::size_t count = 10 * 4096;
  {
    LookAhead ring(count, [&](std::size_t i) {
      record.Looked(i);
      return ValueOf(i);
    });
    TakeAll(ring, 0, 100, record);
    ASSERT_TRUE(WaitFor([&] { return record.looks >= 4096; }));
  }  // the looker waits for room, and is let go
  EXPECT_LT(record.looks.load(), count);

  {
    std::atomic<bool> looking{false};
    LookAhead ring(count, [&](std::size_t i) {
      looking = true;
      std::this_thread::sleep_for(1ms);  // still looking when the loop goes
      return ValueOf(i);
    });
    ASSERT_TRUE(WaitFor([&] { return looking.load(); }));
  }
}

TEST(LookAhead, AShortRunIsLookedAtByTheLoopAsItTakes) {
  LookRecord record;
  const std::size_t count = 4095;
  LookAhead ring(count, [&](std::size_t i) {
    record.Looked(i);
    return ValueOf(i);
  });
  EXPECT_FALSE(ring.aheadOnAThread());
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(record.looks.load(), i);  // nothing is looked at before it is asked for
    record.startedTakes = i + 1;
    ASSERT_EQ(ring.At(i), ValueOf(i));
  }
  EXPECT_EQ(record.looks.load(), count);
  EXPECT_FALSE(record.offTheLoopsThread.load());
}

}  // namespace
}  // namespace tamsor
