#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About box: product, version, author, the two contact links and the thanks
// list. Created once at start; the main window sets Version before each showing.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // The two contact texts, each shown in its link label and opened by it.
  static const char* const kContactMail;
  static const char* const kWebPage;

  void FormCreate();  // fills the thanks list; runs once, from the constructor
  void OKButtonClick();
  void Label1Click();  // "mailto:" and the address
  void Label2Click();  // the web page

  // How a link reaches the desktop's default handler. Tests put a recorder here;
  // a failed request is ignored either way.
  std::function<void(const QUrl&)> OpenUrl;

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;  // "Version : " and the version text, set by the main window
  QLabel* Label3 = nullptr;   // the freeware note
  QLabel* Comments = nullptr;
  QLabel* Label1 = nullptr;  // e-mail link
  QLabel* Label2 = nullptr;  // web link
  QGroupBox* GroupBox1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
