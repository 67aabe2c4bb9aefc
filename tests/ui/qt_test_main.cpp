// The main of every window test: one application object for all cases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ui/language.h"
#include "ui/settings.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer, so the sanitizer sees the memory that Qt's own
// helper threads (image conversion, thread pools) hand between each other but not the
// locks Qt orders them with. Accesses made from inside Qt's libraries are left out;
// everything this program does itself, the hand-over of operations included, is
// still checked.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n";
}
#endif

namespace {

// Each test starts from the program's defaults: nothing that a test before it left in
// the settings, and the windows in Korean.
class StartFromDefaults : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override {
    tamsor::ui::OpenSettings()->clear();
    tamsor::ui::UseLanguage(tamsor::ui::Language::kKorean);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The tests run offscreen unless told otherwise, also when listed at build time.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Every Apply writes a journal under the user's state folder: the tests keep theirs
  // in a folder of their own.
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toUtf8());
  // The settings too, in place of the user's ~/.config.
  qputenv("XDG_CONFIG_HOME", state.path().toUtf8() + "/config");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new StartFromDefaults);
  return RUN_ALL_TESTS();
}
