/*
 * Pins the country table behind the TV standard choice: its size, its two ends, what a lookup
 * outside it gives, and which rows carry norm 0 and which norm 1. Rows are reached by index alone,
 * so the checks by name scan from 0 up to TVStandardCount(). The table is read through one shared
 * const instance, and no case changes it, so the cases can run in any order.
 */
#include "ZTDVDTVStandard.h"
#include "testsupport.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using discwright::ZTDVDTVStandard;

namespace {

TEST(ZTDVDTVStandard, TableRowsAndBounds) {
  const ZTDVDTVStandard &table = ZTDVDTVStandard::TVStandard();
  // Compares addresses, not contents: each call must hand back the same object, not an equal copy.
  EXPECT_EQ(&table, &ZTDVDTVStandard::TVStandard());
  ASSERT_EQ(table.TVStandardCount(), 214);
  EXPECT_EQ(table.getTVStandardCountry(0), QStringLiteral("Afghanistan"));
  EXPECT_EQ(table.getTVStandardNorm(0), 1);
  EXPECT_EQ(table.getTVStandardCountry(213), QStringLiteral("Zimbabwe"));
  EXPECT_EQ(table.getTVStandardNorm(213), 1);
  // 214 is the first index past the end, and -1 and -214 catch an index that is counted from the
  // back. Country and norm have separate signals for a miss: a null string and 1000, which cannot
  // be mistaken for norm 0 or 1.
  for (int32_t outside : {214, 215, 100000, -1, -214}) {
    EXPECT_TRUE(table.getTVStandardCountry(outside).isNull()) << outside;
    EXPECT_EQ(table.getTVStandardNorm(outside), 1000) << outside;
  }
  // The stored order, quirks included.
  const auto index = [&](const char *name) {
    for (int32_t i = 0; i < table.TVStandardCount(); ++i)
      if (table.getTVStandardCountry(i) == QString::fromUtf8(name)) return i;
    // Equals no row index, so a missing name stays distinct from row 0.
    return -1;
  };
  EXPECT_LT(index("China"), index("Chile"));
  EXPECT_LT(index("Guinea-Bissau"), index("Guinea"));
  // The two rows must be neighbours, in this order. They are told apart by the full name, and
  // their norms differ too: 0 for the plain name, 1 for the UHF row.
  EXPECT_EQ(index("United Kingdom") + 1, index("United Kingdom (UHF only)"));
}

TEST(ZTDVDTVStandard, ExactlyTheFiftySevenNtscRows) {
  const QSet<QString> ntsc = {"American Samoa",
                              "Antigua and Barbuda",
                              "Aruba",
                              "Bahamas",
                              "Barbados",
                              "Belize",
                              "Bermuda",
                              "Bolivia",
                              "British Virgin Islands",
                              "Canada",
                              "Cayman Islands",
                              "Chile",
                              "Colombia",
                              "Costa Rica",
                              "Cuba",
                              "Diego Garcia",
                              "Dominica",
                              "Dominican Republic",
                              "Easter Island",
                              "Ecuador",
                              "El Salvador",
                              "Grenada",
                              "Guam",
                              "Guatemala",
                              "Guyana",
                              "Haiti",
                              "Honduras",
                              "Jamaica",
                              "Japan",
                              "Leeward Islands",
                              "Marshall Islands",
                              "Mexico",
                              "Micronesia",
                              "Midway Atoll (a U.S. military base)",
                              "Montserrat",
                              "Netherlands Antilles",
                              "Nicaragua",
                              "Northern Mariana Islands",
                              "Palau",
                              "Panama",
                              "Peru",
                              "Philippines",
                              "Puerto Rico (U.S.)",
                              "Saint Kitts and Nevis",
                              "Saint Lucia",
                              "Saint Vincent and the Grenadines",
                              "Samoa",
                              "South Korea",
                              "Suriname",
                              "Taiwan",
                              "Tonga",
                              "Trinidad and Tobago",
                              "Union of Myanmar (Burma)",
                              "United Kingdom",
                              "United States",
                              "U.S. Virgin Islands",
                              "Venezuela"};
  // A set drops duplicates, so a name typed twice above would show here as 56.
  ASSERT_EQ(ntsc.size(), 57);
  const ZTDVDTVStandard &table = ZTDVDTVStandard::TVStandard();
  QSet<QString> names;
  for (int32_t i = 0; i < table.TVStandardCount(); ++i) {
    const QString country = table.getTVStandardCountry(i);
    names.insert(country);
    // The match is exact and case-sensitive. A row whose spelling differs from the list is
    // expected to have norm 1.
    EXPECT_EQ(table.getTVStandardNorm(i), ntsc.contains(country) ? 0 : 1) << country.toStdString();
  }
  // As many distinct names as rows means no country occurs twice, so the 57 names stand for 57
  // rows.
  EXPECT_EQ(names.size(), 214);
  // Catches a listed name that matches no row, which the loop alone would pass over.
  EXPECT_TRUE(names.contains(ntsc));
}

}  // namespace
