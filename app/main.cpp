// Tamsor Renamer: reads the command line, creates the windows, adds the paths it was
// given as one drop, and runs the event loop until the main window closes.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/code_page.h"
#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/program_texts.h"
#include "ui/text_codec.h"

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

  std::setlocale(LC_ALL, "");
  const tamsor::CodePage codePage = tamsor::CodePageFromLocale();
  tamsor::app::QtArguments qtArguments(argv[0], commandLine.qtArguments);
  QApplication application(qtArguments.argc(), qtArguments.argv());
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
    tamsor::app::AddPathsAtStart(*window, commandLine.paths);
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
