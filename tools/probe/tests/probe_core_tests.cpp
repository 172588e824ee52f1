/*
 * Runs the built probe program as a child process and compares its exit code and exact output for
 * the estimate, country and text commands. The expected strings include the line ends, so a change
 * in number formatting or line order fails here too.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

dwtest::CommandResult probe(std::vector<std::string> args) {
  args.insert(args.begin(), DW_PROBE_PATH);
  return dwtest::run(args);
}

TEST(ProbeCore, Estimate) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"0", "0", "30000"}, "bitRate 1.615\nsoureSize 7125.000000000001\ntipStr 7.13/4.4G\nwarnLevel 161\n"},
      {{"0", "0", "0"}, "bitRate 6.8\nsoureSize 0\ntipStr 0.00/4.4G\nwarnLevel 0\n"},
      {{"7", "0", "600"}, "bitRate 0\nsoureSize 0\ntipStr 0.00/4.4G\nwarnLevel 0\n"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args{"estimate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = probe(args);
    EXPECT_EQ(result.exitCode, 0);
    // Compared as text, so 7125.000000000001 has to appear with all its digits while the tip
    // rounds it to 7.13.
    EXPECT_EQ(result.out, c.out);
  }
  EXPECT_EQ(probe({"estimate", "x", "0", "1"}).exitCode, 2);
}

TEST(ProbeCore, CountryAndText) {
  EXPECT_EQ(probe({"country", "0"}).out, "index 0\ncountry Afghanistan\nstandard 1\nsystem PAL\n");
  EXPECT_EQ(probe({"country", "United Kingdom"}).out,
            "index 199\ncountry United Kingdom\nstandard 0\nsystem NTSC\n");
  // An index or name without an entry gives this same fixed answer.
  EXPECT_EQ(probe({"country", "214"}).out, "index none\ncountry none\nstandard 1000\nsystem none\n");
  EXPECT_EQ(probe({"country", "Atlantis"}).out, "index none\ncountry none\nstandard 1000\nsystem none\n");

  EXPECT_EQ(probe({"text", "fr", "Menu_File"}).out, "Fichier\n");
  EXPECT_EQ(probe({"text", "日本語", "Edit_Trim"}).out, "トリミング\n");
  EXPECT_EQ(probe({"text", "en", "No_Such_Key"}).out, "No_Such_Key\n");
  // An unknown language fails with no output, unlike an unknown key, which is echoed back.
  const auto missing = probe({"text", "ko", "Menu_File"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(probe({"nonsense"}).exitCode, 2);
}

}  // namespace
