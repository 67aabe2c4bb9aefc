/*
 * Judges from environment variables alone, without connecting to a display, whether a window can
 * be tried. The lookups are reduced to two flags, which either test the entries of QT_QPA_PLATFORM
 * or choose the platform list. At most one of problem and platform is filled.
 */
#include "app/display_check.h"

#include <string_view>

namespace tamsor::app {
namespace {

constexpr std::string_view kNoDisplay = "no display found: set DISPLAY or WAYLAND_DISPLAY";

bool IsSet(const std::function<const char*(const char*)>& variable, const char* name) {
  const char* value = variable(name);
  return value != nullptr && *value != '\0';
}

// Whether the platform named `entry` (perhaps with ":options") has what it draws on.
bool PlatformUsable(std::string_view entry, bool x11, bool wayland) {
  const std::string_view name = entry.substr(0, entry.find(':'));
  if (name == "xcb")
    return x11;
  // The prefix test also takes in names such as "wayland-egl".
  if (name.substr(0, 7) == "wayland")
    return wayland;
  return !name.empty();
}

}  // namespace

DisplayChoice ChooseDisplay(const std::function<const char*(const char*)>& variable) {
  const bool x11 = IsSet(variable, "DISPLAY");
  const bool wayland = IsSet(variable, "WAYLAND_DISPLAY") || IsSet(variable, "WAYLAND_SOCKET");
  DisplayChoice choice;
  if (IsSet(variable, "QT_QPA_PLATFORM")) {
    std::string_view platforms = variable("QT_QPA_PLATFORM");
    for (;;) {
      const std::size_t end = platforms.find(';');
      // With only DISPLAY set, "wayland;xcb" fails on its first entry, loses 8 characters and
      // passes on "xcb". platform stays empty, which leaves the variable to Qt.
      if (PlatformUsable(platforms.substr(0, end), x11, wayland))
        return choice;
      if (end == std::string_view::npos)
        break;
      platforms.remove_prefix(end + 1);
    }
    choice.problem = kNoDisplay;
    return choice;
  }
  if (wayland) {
    choice.platform = "wayland;xcb";
  } else if (!x11) {
    choice.problem = kNoDisplay;
  }
  return choice;
}

}  // namespace tamsor::app
