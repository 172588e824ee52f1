/*
 * Implements the probe commands that query the disc estimate, the TV-standard table and the
 * localised texts, printing results as "name value" lines or, for texts, the bare string. The
 * table at the end ties each command's name and argument summary to its function. A function
 * returns 0 on success, 2 for unusable arguments and 1 when a language has no string table.
 */
#include "ZTDVDTVStandard.h"
#include "ZTDiscTipMode.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMainBundle.h"
#include "probe_commands.h"

#include <charconv>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Rejects text that is not wholly a number or does not fit 64 bits: "12x" gives no value, which
// country() uses to tell an index from a name.
std::optional<qint64> integer(const QString &text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The shortest text that reads back as the same double.
QString shortest(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room. It adds no terminating zero, hence the explicit length below.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

int estimate(const QStringList &args) {
  if (args.size() != 3) return 2;
  const auto level = integer(args[0]), disc = integer(args[1]), seconds = integer(args[2]);
  if (!level || !disc || !seconds) {
    std::fprintf(stderr, "estimate: LEVEL, DISC and SECONDS must be integers\n");
    return 2;
  }
  discwright::ZTDiscTipMode tip;
  tip.setBitRateLevel(*level);
  tip.setDvdDisc(*disc);
  tip.setSoureTime(*seconds);
  probePrint(u"bitRate "_s + shortest(tip.bitRate()));
  probePrint(u"soureSize "_s + shortest(tip.soureSize()));
  probePrint(u"tipStr "_s + tip.tipStr());
  probePrint(u"warnLevel "_s + QString::number(tip.warnLevel()));
  return 0;
}

int country(const QStringList &args) {
  if (args.size() != 1) return 2;
  const discwright::ZTDVDTVStandard &table = discwright::ZTDVDTVStandard::TVStandard();
  qint64 index = -1;
  if (const auto number = integer(args[0])) {
    index = *number;
  } else {
    // The search runs to the end, so the last row wins if a name occurs twice.
    for (int32_t i = 0; i < table.TVStandardCount(); ++i)
      if (table.getTVStandardCountry(i) == args[0]) index = i;
  }
  // Checked in 64 bits before narrowing; otherwise a huge index could wrap round to a valid row.
  const bool inTable = index >= 0 && index < table.TVStandardCount();
  // Anything outside the table is asked for as the row just past the end, which shows how the
  // table answers for a missing country.
  const int32_t row = inTable ? static_cast<int32_t>(index) : table.TVStandardCount();
  const QString name = table.getTVStandardCountry(row);
  const int32_t norm = table.getTVStandardNorm(row);
  probePrint(u"index "_s + (inTable ? QString::number(index) : u"none"_s));
  probePrint(u"country "_s + (name.isNull() ? u"none"_s : name));
  probePrint(u"standard "_s + QString::number(norm));
  probePrint(u"system "_s + (norm == 0 ? u"NTSC"_s : norm == 1 ? u"PAL"_s : u"none"_s));
  return 0;
}

int text(const QStringList &args) {
  if (args.size() != 2) return 2;
  using Mgr = discwright::ZTInternationalizationMgr;
  // A display name or a code; the user's own language setting is left alone.
  QString code = args[0];
  // "en" counts as a real match only for the English display name. For any other argument that
  // yields it, the argument itself is kept as the code.
  if (Mgr::codeWithLanguage(code) != u"en"_s || code == discwright::ZTLanguageEnglish)
    code = Mgr::codeWithLanguage(code);
  const QString bundle = Mgr::subBundleWithBundle(dwcommon::ZTMainBundleResourcePath(), code);
  if (bundle.isEmpty()) {
    std::fprintf(stderr, "text: no string table for %s\n", qPrintable(args[0]));
    return 1;
  }
  probePrint(Mgr::stringForKeyInBundle(bundle, args[1]));
  return 0;
}

}  // namespace

const ProbeCommand kCoreCommands[] = {
    {"estimate", "LEVEL DISC SECONDS", estimate},
    {"country", "NAME|INDEX", country},
    {"text", "LANGUAGE KEY", text},
};
// Exported beside the table because the array's size is known only where it is defined.
const int kCoreCommandCount = static_cast<int>(std::size(kCoreCommands));
