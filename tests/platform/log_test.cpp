/*
 * Makes single Log calls under different TAMSOR_LOG settings and checks what they write. Logged
 * captures the output of one call with a fixed message; the first test asks only whether it is
 * empty, the second compares the exact line.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/logged.h"

namespace tamsor::platform {
namespace {

// What one Log call under `setting` writes.
std::string Logged(const char* setting, std::string_view category, LogLevel level) {
  return test::LoggedWhile(setting, [&] {
    Log(category, level, "the journal could not be written: No space left on device");
  });
}

TEST(LogTest, WarningsAndErrorsOnlyUnlessTheSettingAsksForMore) {
  struct Case {
    const char* setting;
    const char* category;
    LogLevel level;
    bool written;
  };
  // A bare level applies to categories without an entry of their own, and category=level to that
  // one alone. Under "debug,operation=error" a warning from operation is dropped while info from
  // journal is written. Parts that are not understood leave the default, which passes warnings and
  // errors.
  const std::vector<Case> cases = {
      {"", "journal", LogLevel::kWarning, true},
      {"", "journal", LogLevel::kError, true},
      {"", "journal", LogLevel::kInfo, false},
      {"", "journal", LogLevel::kDebug, false},
      {"debug", "journal", LogLevel::kDebug, true},
      {"error", "journal", LogLevel::kWarning, false},
      {"journal=debug", "journal", LogLevel::kDebug, true},
      {"journal=debug", "operation", LogLevel::kDebug, false},
      {"journal=debug", "operation", LogLevel::kWarning, true},
      {"debug,operation=error", "operation", LogLevel::kWarning, false},
      {"debug,operation=error", "journal", LogLevel::kInfo, true},
      {"loud,=debug,journal=", "journal", LogLevel::kInfo, false},  // nothing understood
  };
  for (const Case& c : cases) {
    const std::string text = Logged(c.setting, c.category, c.level);
    EXPECT_EQ(!text.empty(), c.written) << "TAMSOR_LOG=" << c.setting << ", " << c.category;
  }
}

TEST(LogTest, ALineSaysTheLevelTheCategoryAndWhatFailed) {
  EXPECT_EQ(Logged("", "journal", LogLevel::kWarning),
            "tamsor: warning journal: the journal could not be written: No space left on "
            "device\n");
}

}  // namespace
}  // namespace tamsor::platform
