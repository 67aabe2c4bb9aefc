// Tamsor Renamer: reads the command line, creates the windows, adds the paths it was
// given (folders as their contents, when asked) as one drop, and runs the event loop
// until the main window closes.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display_check.h"
#include "app/startup.h"
#include "platform/code_page.h"
#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/program_texts.h"
#include "ui/text_codec.h"

namespace {

QtMessageHandler qtOutput = nullptr;

const char* ValueOrNothing(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// While the application object is made. Qt ends the program with an abort when no
// platform can open its display (a DISPLAY that names no running server, say); that end
// becomes one line and status 1, as where there is no display at all. Everything else
// Qt says goes out as it would have.
void EndWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (qtOutput != nullptr)
      qtOutput(type, context, message);
    return;
  }
  std::fprintf(stderr,
               "%s: no display could be opened (DISPLAY=%s, WAYLAND_DISPLAY=%s): set DISPLAY "
               "or WAYLAND_DISPLAY to a running one\n",
               tamsor::app::kProgramName.data(), ValueOrNothing("DISPLAY"),
               ValueOrNothing("WAYLAND_DISPLAY"));
  std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  using tamsor::app::CommandLine;
  // Before Qt starts: --help and --version need no display, and Qt must never see a
  // path it could take for an option of its own.
  const CommandLine commandLine = tamsor::app::ParseCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), tamsor::app::CurrentFolder());
  switch (commandLine.action) {
    case CommandLine::Action::kHelp:
      std::fputs(tamsor::app::HelpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::fputs(tamsor::app::VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kError:
      std::fputs(tamsor::app::ErrorText(commandLine.error).c_str(), stderr);
      return 2;
    case CommandLine::Action::kRun:
      break;
  }

  // Before Qt starts, too: without a display, one line instead of Qt's abort.
  const tamsor::app::DisplayChoice display =
      tamsor::app::ChooseDisplay([](const char* name) { return std::getenv(name); });
  if (!display.problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", tamsor::app::kProgramName.data(), display.problem.c_str());
    return 1;
  }
  std::vector<std::string> qtOptions = commandLine.qtArguments;
  if (!display.platform.empty()) {
    qtOptions.emplace_back("-platform");
    qtOptions.push_back(display.platform);
  }

  std::setlocale(LC_ALL, "");
  const tamsor::CodePage codePage = tamsor::CodePageFromLocale();
  tamsor::app::QtArguments qtArguments(argv[0], qtOptions);
  qtOutput = qInstallMessageHandler(EndWithoutDisplay);
  QApplication application(qtArguments.argc(), qtArguments.argv());
  qInstallMessageHandler(qtOutput);
  // The name only, no display name: with one, Qt would append " — Tamsor Renamer" to
  // every window's title as the desktop shows it, and the titles are the captions alone.
  QApplication::setApplicationName(tamsor::ui::ProgramTitle());
  // Wayland compositors and docks find the menu entry, and with it the icon, by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("tamsor-renamer"));
  // The windows live until the event loop ends, and through the error box of a failure.
  std::unique_ptr<tamsor::ui::MainWindow> window;
  try {
    QApplication::setWindowIcon(tamsor::ui::WindowIcon());
    tamsor::ui::SetDisplayCodePage(codePage);
    window = tamsor::app::MakeWindows();
    window->show();
    window->LoadLastApply();
    tamsor::app::AddPathsAtStart(*window, commandLine.paths, commandLine.walk);
    QApplication::exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, tamsor::ui::ProgramTitle(),
                          QString::fromLocal8Bit(error.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, tamsor::ui::ProgramTitle(), QString());
  }
  window.reset();
  return 0;
}
