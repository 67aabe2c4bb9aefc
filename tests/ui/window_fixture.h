#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/window_driver.h"
#include "ui/main_window.h"

namespace tamsor::test {

// A fresh set of the program's windows per test, with the questions answered here.
// A model tester watches the list's model throughout: every signal it sends must agree
// with what it reports, or the test fails.
class WindowFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ui::MainWindow& form();
  Workspace& workspace() { return form().workspace(); }

  // The windows as the program makes them, with the questions answered here, shown.
  void OpenWindows();
  // Closes them; returns once the worker of an operation still waiting has ended.
  void CloseWindows() { windows_.reset(); }
  bool WindowsOpen() const { return windows_ != nullptr; }

  // Drags data of `format` over `onto` (by default the list) and drops it there, as a
  // file manager would; the drag finds its way to the widget that takes drops. False
  // when the window refused the drag.
  bool DropData(const QString& format, const QByteArray& data, QWidget* onto = nullptr);
  bool DropUris(const QByteArray& uriList, QWidget* onto = nullptr) {
    return DropData("text/uri-list", uriList, onto);
  }
  // Lets the pending operation run and waits until its worker has ended.
  void WaitIdle();
  // Drops `paths` as file URLs and waits for the adding to end.
  void AddFiles(const std::vector<std::string>& paths);

  QString CellText(int row, int column) const;
  int RowCount() const;

  QStringList questions;                          // every question asked, in order
  std::vector<ui::DefaultAnswer> defaultAnswers;  // what Enter would have answered to each
  bool answerYes = false;                         // the answer to each of them

 private:
  std::unique_ptr<ui::MainWindow> windows_;
};

}  // namespace tamsor::test
