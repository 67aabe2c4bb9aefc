// The main of every window test: one application object for all cases.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  // The tests run offscreen unless told otherwise, also when listed at build time.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
