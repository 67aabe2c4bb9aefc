#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamsor::ui {

// The About box: product, version, author, the two contact links and the thanks
// list. Made once at start; the main window sets the version before each showing.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  // The two contact texts, each shown in its link label and opened by it.
  static const char* const kContactMail;
  static const char* const kWebPage;

  // How a link reaches the desktop's default handler. Tests put a recorder here;
  // a failed request is ignored either way.
  std::function<void(const QUrl&)> openUrl;

  QFrame* panel = nullptr;
  QLabel* pictureLabel = nullptr;
  QLabel* productNameLabel = nullptr;
  QLabel* versionLabel = nullptr;  // "Version : " and the version text, set by the main window
  QLabel* freewareLabel = nullptr;
  QLabel* authorLabel = nullptr;
  QLabel* mailLink = nullptr;  // "mailto:" and the address
  QLabel* webLink = nullptr;   // the web page
  QGroupBox* thanksGroup = nullptr;
  QPlainTextEdit* thanksText = nullptr;
  QPushButton* okButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The caption and the button in the language of the moment.
  void RetranslateUi();
  void FillThanks();
};

}  // namespace tamsor::ui
