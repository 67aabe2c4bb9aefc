#include "commit/step_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tamsor {
namespace {

// A job that holds the worker until the test lets it go.
class Gate {
 public:
  void Open() { open_.store(true, std::memory_order_release); }
  void Pass() const {
    while (!open_.load(std::memory_order_acquire))
      std::this_thread::yield();
  }

 private:
  std::atomic<bool> open_{false};
};

TEST(StepWorker, AJobHandedOverWhileAnotherRunsWaitsForItAndIsWaitedForOnItsOwn) {
  Gate first, second;
  std::atomic<int> ran{0};  // a bit for each job that has run
  std::atomic<bool> secondSawFirst{false};
  StepWorker worker;
  worker.Start([&] {
    first.Pass();
    ran.fetch_or(1);
  });
  worker.Start([&] {
    secondSawFirst.store((ran.load() & 1) != 0);
    second.Pass();
    ran.fetch_or(2);
  });
  first.Open();
  // Should the wait also wait for the second job, this lets it go after a while, and
  // the test fails instead of hanging.
  std::atomic<bool> done{false}, rescued{false};
  std::thread rescue([&] {
    for (int i = 0; i < 5000 && !done.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rescued.store(!done.load());
    second.Open();
  });
  worker.WaitOldest();
  EXPECT_EQ(ran.load() & 1, 1) << "the wait returned before the oldest job ran";
  EXPECT_FALSE(rescued.load()) << "the wait waited for the newer job too";
  done.store(true);
  rescue.join();
  worker.WaitOldest();
  EXPECT_EQ(ran.load(), 3);
  EXPECT_TRUE(secondSawFirst.load()) << "the second job started before the first ended";
  worker.WaitOldest();  // nothing is left: returns at once
}

TEST(StepWorker, AThirdJobWaitsForTheOldestAndEveryJobRunsOnceInOrder) {
  StepWorker worker;
  std::vector<int> order;  // written by the worker only, read after the waits
  Gate first;
  worker.Start([&] {
    first.Pass();
    order.push_back(0);
  });
  worker.Start([&] { order.push_back(1); });
  // With two handed over, the third waits for the first: let it go from elsewhere.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    first.Open();
  });
  worker.Start([&] { order.push_back(2); });
  opener.join();
  // Then the pattern of a run: the next job handed over before the last is waited for.
  for (int job = 3; job < 2000; ++job) {
    worker.Start([&order, job] { order.push_back(job); });
    worker.WaitOldest();
  }
  worker.Wait();
  ASSERT_EQ(order.size(), 2000u);
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(StepWorker, EndingRunsEveryJobHandedOver) {
  std::atomic<int> ran{0};
  {
    StepWorker worker;
    Gate slow;
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      slow.Open();
    });
    worker.Start([&] {
      slow.Pass();
      ran.fetch_add(1);
    });
    worker.Start([&] { ran.fetch_add(1); });
    opener.join();
  }
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace tamsor
