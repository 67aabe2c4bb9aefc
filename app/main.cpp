// Tamsor Renamer: creates the windows and runs the message loop until the main
// window closes. No argument, environment setting or file is read.
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <exception>

#include "platform/code_page.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/text_codec.h"

int main(int argc, char* argv[]) {
  std::setlocale(LC_ALL, "");
  const tamsor::CodePage codePage = tamsor::CodePageFromLocale();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamsor Renamer"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tamsor Renamer"));
  try {
    tamsor::ui::SetDisplayCodePage(codePage);
    CreateForms();
    MainForm->show();
    QApplication::exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("Tamsor Renamer"),
                          QString::fromLocal8Bit(error.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QStringLiteral("Tamsor Renamer"), QString());
  }
  DestroyForms();
  return 0;
}
