/*
 * Answers single questions to the application's core services: a bit rate estimate, a TV standard
 * by country, and a string from a language's table. Each command checks its argument count,
 * answers 2 with a usage line if it is wrong, then asks the service and prints the result. The
 * commands share only the small helpers for parsing and printing and keep no state between them.
 */
#include "probe.h"

#include "ZTDVDTVStandard.h"
#include "ZTDiscTipMode.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMainBundle.h"

#include <QString>

#include <charconv>
#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The whole text must be a number that fits 64 bits; "12x" or an empty text gives nullopt.
// probeCountry relies on this to tell an index from a name.
std::optional<qint64> integer(const std::string &text) {
  bool ok = false;
  const qint64 value = QString::fromStdString(text).toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The shortest text that reads back as the same double.
QString shortest(double value) {
  // to_chars writes no terminating zero, so the length comes from result.ptr. The shortest form of
  // a double stays well under 64 characters.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

void print(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
}

}  // namespace

int probeEstimate(const std::vector<std::string> &args) {
  // A wrong argument count turns all three into nullopt before args is indexed, so one test below
  // covers both count and syntax.
  const auto level = args.size() == 3 ? integer(args[0]) : std::nullopt;
  const auto disc = args.size() == 3 ? integer(args[1]) : std::nullopt;
  const auto seconds = args.size() == 3 ? integer(args[2]) : std::nullopt;
  if (!level || !disc || !seconds) {
    std::fprintf(stderr, "usage: discwright-probe estimate LEVEL DISC SECONDS (integers)\n");
    return 2;
  }
  discwright::ZTDiscTipMode tip;
  tip.setBitRateLevel(*level);
  tip.setDvdDisc(*disc);
  tip.setSoureTime(*seconds);
  print(u"bitRate "_s + shortest(tip.bitRate()));
  print(u"soureSize "_s + shortest(tip.soureSize()));
  print(u"tipStr "_s + tip.tipStr());
  print(u"warnLevel "_s + QString::number(tip.warnLevel()));
  return 0;
}

// An unknown country or an index past the table is an answer, not an error: the
// table's own "none" and 1000.
int probeCountry(const std::vector<std::string> &args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: discwright-probe country NAME|INDEX\n");
    return 2;
  }
  const discwright::ZTDVDTVStandard &table = discwright::ZTDVDTVStandard::TVStandard();
  qint64 index = -1;
  if (const auto number = integer(args[0])) {
    index = *number;
  } else {
    const QString name = QString::fromStdString(args[0]);
    // Stops at the first match; an unknown name leaves index at -1.
    for (int32_t i = 0; i < table.TVStandardCount() && index < 0; ++i)
      if (table.getTVStandardCountry(i) == name) index = i;
  }
  const bool inTable = index >= 0 && index < table.TVStandardCount();
  // Negative or too large indexes and unknown names all become the row just past the end. That
  // also keeps the cast to 32 bits in range.
  const int32_t row = inTable ? static_cast<int32_t>(index) : table.TVStandardCount();
  const QString country = table.getTVStandardCountry(row);
  const int32_t norm = table.getTVStandardNorm(row);
  print(u"index "_s + (inTable ? QString::number(index) : u"none"_s));
  print(u"country "_s + (country.isNull() ? u"none"_s : country));
  print(u"standard "_s + QString::number(norm));
  print(u"system "_s + (norm == 0 ? u"NTSC"_s : norm == 1 ? u"PAL"_s : u"none"_s));
  return 0;
}

// Reads the shipped table of the language directly, so the user's own language
// setting is left alone.
int probeText(const std::vector<std::string> &args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: discwright-probe text LANGUAGE KEY\n");
    return 2;
  }
  using Mgr = discwright::ZTInternationalizationMgr;
  const QString language = QString::fromStdString(args[0]);
  const QString named = Mgr::codeWithLanguage(language);
  // "en" for anything but ZTLanguageEnglish counts as not recognised, and the argument itself is
  // then used as the code. So if "fr" maps to "en", the table looked up is still that of "fr".
  const QString code = named != u"en"_s || language == discwright::ZTLanguageEnglish ? named : language;
  const QString bundle = Mgr::subBundleWithBundle(dwcommon::ZTMainBundleResourcePath(), code);
  if (bundle.isEmpty()) {
    std::fprintf(stderr, "text: no string table for %s\n", args[0].c_str());
    return 1;
  }
  print(Mgr::stringForKeyInBundle(bundle, QString::fromStdString(args[1])));
  return 0;
}
