#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ui/main_form.h"

namespace tamsor::test {

// Drop data as a file manager's drop delivers it: the bytes exactly as sent. (A plain
// QMimeData would turn text/uri-list into QUrls on the way in and back to bytes on
// the way out, which is not what arrives from another program.)
class RawMimeData : public QMimeData {
 public:
  RawMimeData(QString format, QByteArray bytes)
      : format_(std::move(format)), bytes_(std::move(bytes)) {}
  bool hasFormat(const QString& format) const override { return format == format_; }
  QStringList formats() const override { return {format_}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType /*type*/) const override {
    return format == format_ ? QVariant(bytes_) : QVariant();
  }

 private:
  QString format_;
  QByteArray bytes_;
};

// "file://" and the path with every byte that is not plainly safe percent-encoded,
// as a file manager sends it.
QByteArray FileUrl(const std::string& path, const char* host = "");
// A text/uri-list body: the URLs, each line ended by CRLF.
QByteArray UriList(const std::vector<QByteArray>& urls);

// Runs the Qt event loop until `done` holds or the deadline passes; false on timeout.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

// A fresh set of the program's windows per test, with the questions answered here.
class WindowFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TMainForm& form();
  Workspace& workspace() { return form().workspace(); }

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

  QStringList questions;   // every question asked, in order
  bool answerYes = false;  // the answer to each of them
};

}  // namespace tamsor::test
