#pragma once

#include <string_view>

namespace tamsor::ui {

// The main window's status bar as the dialogs see it: they say there what they started.
class StatusLine {
 public:
  virtual ~StatusLine() = default;
  // The text of the bar's one panel; `repaintNow` paints it before returning.
  virtual void SetStatusText(std::string_view text, bool repaintNow) = 0;
};

}  // namespace tamsor::ui
