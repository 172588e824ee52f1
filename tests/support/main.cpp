/*
 * Runs the linked gtest cases inside a private home folder.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  dwtest::isolateHome();
  ::testing::InitGoogleTest(&argc, argv);
  dwtest::installStateKeeper();
  return RUN_ALL_TESTS();
}
