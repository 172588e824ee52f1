/*
 * Checks the disc estimate worked out from three inputs: bit rate level, disc kind and running
 * time. The rate, size, tip text and warning percentage all follow from these, so the cases set
 * the inputs and read the results back. Further cases cover the change signals and the archived
 * form, which holds the inputs alone.
 */
#include "ZTDiscTipMode.h"

#include <gtest/gtest.h>

#include <map>

using discwright::ZTDiscTipMode;

namespace {

struct EstimateCase {
  int64_t level, disc, seconds;
  double bitRate, soureSize;
  const char *tip;
  int64_t warnLevel;
};

TEST(ZTDiscTipMode, EstimatesExactlyToTheLastBit) {
  // The figures fit a rate r with bitRate = r * 0.85 and soureSize = r * seconds / 8. At level 0,
  // r is what fills the disc, held between 1.9 and 8.0: 10000 s gives 4400 * 8 / 10000 = 3.52,
  // while 30000 s would give 1.17 and is raised to 1.9. warnLevel drops the fraction: 600 / 4400
  // is 13.6 percent, shown as 13.
  const EstimateCase cases[] = {
      {0, 0, 30000, 1.615, 7125.000000000001, "7.13/4.4G", 161},  // raised to the minimum rate
      {0, 0, 0, 6.8, 0.0, "0.00/4.4G", 0},                        // no time: the rate is capped
      {0, 0, 600, 6.8, 600.0, "0.60/4.4G", 13},
      {0, 0, 10000, 3.52 * 0.85, 4400.0, "4.40/4.4G", 100},
      {0, 0, 4400, 6.8, 4400.0, "4.40/4.4G", 100},  // r exactly 8.0 passes unchanged
      {1, 1, 3600, 6.8, 3600.0, "3.60/7.8G", 46},
      {2, 0, 2000, 4.25, 1250.0, "1.25/4.4G", 28},
      {2, 5, 2000, 4.25, 1250.0, "1.25/7.8G", 16},
      {3, 0, 3600, 0.0, 0.0, "0.00/4.4G", 0},  // unknown level
      {-1, 0, 3600, 0.0, 0.0, "0.00/4.4G", 0},
  };
  for (const EstimateCase &c : cases) {
    ZTDiscTipMode tip;
    tip.setBitRateLevel(c.level);
    tip.setDvdDisc(c.disc);
    tip.setSoureTime(c.seconds);
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.disc << "/" << c.seconds);
    // Doubles are compared without tolerance, so even reordering the arithmetic in the class can
    // fail a row.
    EXPECT_EQ(tip.bitRate(), c.bitRate);
    EXPECT_EQ(tip.soureSize(), c.soureSize);
    EXPECT_EQ(tip.tipStr().toStdString(), c.tip);
    EXPECT_EQ(tip.warnLevel(), c.warnLevel);
    EXPECT_EQ(tip.discSize(), c.disc == 0 ? 4400.0 : 7800.0);
  }
  // The figure is just above 7125 in double precision, not 7125 itself.
  ZTDiscTipMode tip;
  tip.setSoureTime(30000);
  // The excess decides the tip text: 7.125 lies halfway between two roundings, and the last bit
  // tips it to 7.13.
  EXPECT_GT(tip.soureSize(), 7125.0);
}

TEST(ZTDiscTipMode, NewEstimateHoldsZerosAndIsReferenceCounted) {
  auto tip = rpMake<ZTDiscTipMode>();
  EXPECT_EQ(tip->bitRateLevel(), 0);
  EXPECT_EQ(tip->dvdDisc(), 0);
  EXPECT_EQ(tip->soureTime(), 0);
  EXPECT_EQ(tip->retainCount(), 1);
}

TEST(ZTDiscTipMode, DerivedValuesAnnounceWithTheirInputs) {
  ZTDiscTipMode tip;
  int tipStr = 0, bitRate = 0, soureSize = 0, warn = 0, disc = 0;
  QObject::connect(&tip, &ZTDiscTipMode::tipStrChanged, [&] { ++tipStr; });
  QObject::connect(&tip, &ZTDiscTipMode::bitRateChanged, [&] { ++bitRate; });
  QObject::connect(&tip, &ZTDiscTipMode::soureSizeChanged, [&] { ++soureSize; });
  QObject::connect(&tip, &ZTDiscTipMode::warnLevelChanged, [&] { ++warn; });
  QObject::connect(&tip, &ZTDiscTipMode::discSizeChanged, [&] { ++disc; });
  tip.setSoureTime(100);
  tip.setBitRateLevel(1);
  tip.setDvdDisc(1);
  // Counts follow the inputs, not the results: at level 0 going from 0 to 100 seconds leaves
  // bitRate at 6.8, yet it is announced.
  for (int count : {tipStr, bitRate, soureSize, warn}) EXPECT_EQ(count, 3);
  EXPECT_EQ(disc, 1);
  tip.setDvdDisc(1);  // unchanged: nothing to tell
  EXPECT_EQ(disc, 1);
}

TEST(ZTDiscTipMode, ArchivesThreeLow32BitIntegers) {
  ZTDiscTipMode tip;
  tip.setBitRateLevel(2);
  tip.setDvdDisc(1);
  // Bit 32 is set on purpose; the archive keeps the low 32 bits, so 7200 comes back.
  tip.setSoureTime(0x100000000LL + 7200);
  const auto values = tip.archiveValues();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], std::make_pair(QStringLiteral("bitRateLevel"), int32_t{2}));
  EXPECT_EQ(values[1], std::make_pair(QStringLiteral("dvdDisc"), int32_t{1}));
  EXPECT_EQ(values[2], std::make_pair(QStringLiteral("soureTime"), int32_t{7200}));

  std::map<QString, int32_t> stored{{QStringLiteral("dvdDisc"), 1}, {QStringLiteral("soureTime"), -5}};
  ZTDiscTipMode read;
  int told = 0;
  QObject::connect(&read, &ZTDiscTipMode::soureTimeChanged, [&] { ++told; });
  read.readArchiveValues([&](const QString &key) {
    const auto it = stored.find(key);
    return it == stored.end() ? 0 : it->second;  // absent keys read as 0
  });
  EXPECT_EQ(read.bitRateLevel(), 0);
  EXPECT_EQ(read.dvdDisc(), 1);
  // A negative time is taken as stored, not clamped to 0.
  EXPECT_EQ(read.soureTime(), -5);
  EXPECT_EQ(told, 1);
}

}  // namespace
