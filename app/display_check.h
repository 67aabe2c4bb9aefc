#pragma once

// Whether there is a display for the program's windows, decided from the environment
// before Qt starts: without one, Qt would end the program with an abort and a page of
// advice about plugins, where one line says what is missing.

#include <functional>
#include <string>

namespace tamsor::app {

struct DisplayChoice {
  // Empty when a window can be tried; otherwise the one line that says why not.
  std::string problem;
  // The platforms to hand Qt ("-platform"), in the order to try them; empty for Qt's
  // own choice.
  std::string platform;
};

// `variable` gives an environment variable's value, or nullptr when it is not set.
//
// QT_QPA_PLATFORM, where set, is Qt's to follow (a list such as "wayland;xcb", each
// name perhaps with ":options"); a display is missing only when every platform it names
// needs one that is not there: xcb needs DISPLAY, wayland WAYLAND_DISPLAY (or the
// WAYLAND_SOCKET a compositor hands over). Platforms that draw elsewhere (offscreen,
// vnc, eglfs, ...) need none.
//
// Otherwise the session decides: on Wayland the program runs natively, with X11 as the
// fallback where Qt's Wayland plugin is missing; on X11 Qt's default serves; with
// neither, nothing can be shown.
DisplayChoice ChooseDisplay(const std::function<const char*(const char*)>& variable);

}  // namespace tamsor::app
