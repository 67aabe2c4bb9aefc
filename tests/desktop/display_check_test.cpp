// Whether the program finds a display, from the environment alone, as a table: which
// sessions give Qt a platform to open, which end in the one line, and what Qt is handed.
#include "app/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tamsor::app {
namespace {

using Environment = std::map<std::string, std::string>;

// Runs ChooseDisplay against a map instead of the real environment, so the rows depend neither on
// the machine nor on each other. The lookup answers like getenv: null for a name that is absent,
// otherwise a pointer into the map, which outlives the call. The single test then compares the two
// results, the problem text and the platform for Qt, for each environment in its table.
DisplayChoice ChooseIn(const Environment& environment) {
  return ChooseDisplay([&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(DisplayCheck, EachSessionGivesAPlatformOrTheLineThatSaysWhatIsMissing) {
  const std::string kMissing = "no display found: set DISPLAY or WAYLAND_DISPLAY";
  // An empty problem means the program can start, and an empty platform that nothing is handed to
  // Qt. When QT_QPA_PLATFORM has a value, one usable entry in its list is enough: "wayland;xcb"
  // with only DISPLAY set passes through xcb, while "wayland-egl;xcb:nograb" with neither display
  // fails.
  const struct {
    const char* what;
    Environment environment;
    std::string problem;
    std::string platform;
  } cases[] = {
      {"nothing at all", {}, kMissing, ""},
      {"set but empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, kMissing, ""},
      {"an X11 session: Qt's own choice", {{"DISPLAY", ":0"}}, "", ""},
      {"a Wayland session: natively, X11 as the fallback",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}},
       "",
       "wayland;xcb"},
      {"Wayland without X11", {{"WAYLAND_DISPLAY", "wayland-1"}}, "", "wayland;xcb"},
      {"a socket handed over by the compositor", {{"WAYLAND_SOCKET", "5"}}, "", "wayland;xcb"},
      {"offscreen needs no display", {{"QT_QPA_PLATFORM", "offscreen"}}, "", ""},
      {"a platform with options", {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, "", ""},
      {"xcb asked for, no DISPLAY", {{"QT_QPA_PLATFORM", "xcb"}}, kMissing, ""},
      {"xcb asked for, with DISPLAY", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}, "", ""},
      {"wayland asked for, only X11 there",
       {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
       kMissing,
       ""},
      {"a list: the second one can open",
       {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}},
       "",
       ""},
      {"a list of which none can open",
       {{"QT_QPA_PLATFORM", "wayland-egl;xcb:nograb"}},
       kMissing,
       ""},
      {"a list ending in offscreen", {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, "", ""},
      {"an empty QT_QPA_PLATFORM is not set", {{"QT_QPA_PLATFORM", ""}}, kMissing, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DisplayChoice choice = ChooseIn(c.environment);
    // Both fields are checked in every row, so a failed choice must also leave the platform empty.
    EXPECT_EQ(choice.problem, c.problem);
    EXPECT_EQ(choice.platform, c.platform);
  }
}

}  // namespace
}  // namespace tamsor::app
