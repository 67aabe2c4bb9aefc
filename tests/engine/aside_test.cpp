/*
 * Checks a holder that starts work on a value in the background and gives the value out only when
 * that work is over. Start hands over the value and the work; IfFinished asks without waiting,
 * while Get and Take wait, and Take leaves the holder empty.
 */
#include "core/aside.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace tamsor {
namespace {

TEST(Aside, TheValueIsReachedOnlyOnceItsWorkHasEnded) {
  std::promise<void> go;
  // The work's lambda captures this by copy, which a plain std::future does not allow.
  std::shared_future<void> released = go.get_future().share();
  Aside<std::vector<int>> aside;
  EXPECT_FALSE(aside.holds());
  aside.Start({1}, [released](std::vector<int>& value) {
    released.wait();
    for (int i = 2; i <= 100000; ++i)
      value.push_back(i);
  });
  EXPECT_TRUE(aside.holds());
  // The work cannot pass its wait before set_value, so this null does not depend on timing.
  EXPECT_EQ(aside.IfFinished(), nullptr);  // still held back by the test
  go.set_value();
  EXPECT_EQ(aside.Get().size(), 100000u);  // waits for the work
  ASSERT_NE(aside.IfFinished(), nullptr);
  EXPECT_EQ(aside.IfFinished()->back(), 100000);
  const std::vector<int> taken = aside.Take();
  EXPECT_EQ(taken.front(), 1);
  EXPECT_FALSE(aside.holds());
  EXPECT_EQ(aside.IfFinished(), nullptr);
}

TEST(Aside, ANewStartWaitsForTheOldWorkAndDropsItsValue) {
  Aside<std::string> aside;
  aside.Start("first", [](std::string& value) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    value += " done";
  });
  // The first work is still asleep here, so its value must be dropped without mixing into the
  // second.
  aside.Start("second", [](std::string& value) { value += " done"; });
  EXPECT_EQ(aside.Take(), "second done");

  aside.MakeHere("here", [](std::string& value) { value += " and now"; });
  ASSERT_NE(aside.IfFinished(), nullptr);  // no thread: finished as Start returns
  EXPECT_EQ(*aside.IfFinished(), "here and now");
}

TEST(Aside, AnAsideDestroyedWhileItsWorkRunsWaitsForIt) {
  bool ended = false;
  {
    Aside<int> aside;
    aside.Start(0, [&ended](int&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ended = true;
    });
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tamsor
