#include "app/startup.h"

#include <QTimer>

#include "ui/main_form.h"

namespace tamsor::app {

void AddPathsAtStart(TMainForm& form, std::vector<std::string> paths) {
  if (paths.empty())
    return;
  // A zero timer fires from inside the event loop, after main has shown the window.
  // The window is the timer's context, so a window closed before then takes the call
  // with it.
  QTimer::singleShot(0, &form, [&form, paths = std::move(paths)]() mutable {
    form.AddDroppedPaths(std::move(paths));
  });
}

}  // namespace tamsor::app
