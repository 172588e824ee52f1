/*
 * Runs gtest cases that need a QApplication, inside the same kind of private home folder.
 */
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <cstdlib>

int main(int argc, char **argv) {
  dwtest::isolateHome();
  // QApplication picks its platform plugin when constructed, so this comes first; a platform
  // chosen by the caller wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  dwtest::installStateKeeper();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
