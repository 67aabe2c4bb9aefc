// The window driver's own promises, which every window test leans on: a step that
// leaves its dialog open ends in the guard instead of hanging, showings beyond the
// script are counted and closed, a dialog never shown runs nothing, and file URLs carry
// every byte of a path.
#include "tests/support/window_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <chrono>
#include <string>
#include <vector>

namespace tamsor::test {
namespace {

TEST(ActInModal, AStepThatLeavesTheDialogOpenEndsInTheGuard) {
  QDialog dialog;
  int result = ModalOutcome::kNotFinished;
  const ModalOutcome outcome = ActInModal(
      dialog, [&] { result = dialog.exec(); }, {[](QDialog&) {}}, {},
      std::chrono::milliseconds(200));
  EXPECT_EQ(outcome.showings, 1);
  EXPECT_EQ(outcome.stepsRun, 1);
  EXPECT_EQ(outcome.closedByGuard, 1);
  EXPECT_EQ(outcome.result(), kClosedByGuard);
  EXPECT_EQ(result, kClosedByGuard);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ActInModal, EachShowingTakesTheNextStepAndTheRestAreCounted) {
  QDialog dialog;
  std::vector<int> order;
  int otherwise = 0;
  const ModalOutcome outcome = ActInModal(
      dialog,
      [&] {
        for (int showing = 0; showing < 4; ++showing)
          dialog.exec();
      },
      {[&](QDialog& shown) {
         order.push_back(1);
         shown.accept();
       },
       [&](QDialog& shown) {
         order.push_back(2);
         shown.done(7);
       }},
      [&](QDialog& shown) {
        ++otherwise;
        shown.reject();
      });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(outcome.showings, 4);
  EXPECT_EQ(outcome.stepsRun, 2);
  EXPECT_EQ(outcome.unscripted, 2);
  EXPECT_EQ(otherwise, 2);
  EXPECT_EQ(outcome.closedByGuard, 0);
  EXPECT_EQ(outcome.results,
            (std::vector<int>{QDialog::Accepted, 7, QDialog::Rejected, QDialog::Rejected}));
}

TEST(ActInModal, ADialogNeverShownRunsNoStep) {
  QDialog dialog;
  bool ran = false;
  const ModalOutcome outcome = ActInModal(dialog, [] {}, {[&ran](QDialog&) { ran = true; }});
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));  // nothing left queued
  EXPECT_FALSE(ran);
  EXPECT_EQ(outcome.showings, 0);
  EXPECT_EQ(outcome.stepsRun, 0);
  EXPECT_EQ(outcome.result(), ModalOutcome::kNotFinished);
}

TEST(FileUrl, KeepsPlainBytesAndEncodesEveryOther) {
  EXPECT_EQ(FileUrl("/a-b_c.d~/Z9"), QByteArray("file:///a-b_c.d~/Z9"));
  EXPECT_EQ(FileUrl(std::string("/x y%\n\0\xFF", 8), "localhost"),
            QByteArray("file://localhost/x%20y%25%0A%00%FF"));
  EXPECT_EQ(UriList({"file:///a", "http://h/b"}), QByteArray("file:///a\r\nhttp://h/b\r\n"));
  const std::vector<std::string> paths = {"/p q", "/\xB0\xA1"};
  EXPECT_EQ(FileUriList(paths.size(), [&paths](std::size_t i) { return paths[i]; }),
            UriList({FileUrl(paths[0]), FileUrl(paths[1])}));
}

}  // namespace
}  // namespace tamsor::test
