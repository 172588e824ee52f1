/*
 * Translates between disc profiles, media type names, udev properties and write capability keys,
 * with a single table behind these lookups. A disc goes from its profile number to a type name. A
 * drive goes from udev properties through type names to a map of capability keys.
 */
#include "DRMediaTypes.h"

#include "DRKeys.h"

const std::vector<DRMediaTypeRow> &DRMediaTypeTable() {
  // A null third column marks media that cannot be written; the capability maps leave such rows
  // out.
  static const std::vector<DRMediaTypeRow> table = {
      {{0x08}, "DRDeviceMediaTypeCDROM", nullptr},
      {{0x09}, "DRDeviceMediaTypeCDR", "ID_CDROM_CD_R"},
      {{0x0A}, "DRDeviceMediaTypeCDRW", "ID_CDROM_CD_RW"},
      {{0x10}, "DRDeviceMediaTypeDVDROM", nullptr},
      {{0x11}, "DRDeviceMediaTypeDVDR", "ID_CDROM_DVD_R"},
      {{0x12}, "DRDeviceMediaTypeDVDRAM", "ID_CDROM_DVD_RAM"},
      {{0x13, 0x14}, "DRDeviceMediaTypeDVDRW", "ID_CDROM_DVD_RW"},
      {{0x15, 0x16}, "DRDeviceMediaTypeDVDRDualLayer", "ID_CDROM_DVD_R_DL"},
      {{0x1A}, "DRDeviceMediaTypeDVDPlusRW", "ID_CDROM_DVD_PLUS_RW"},
      {{0x1B}, "DRDeviceMediaTypeDVDPlusR", "ID_CDROM_DVD_PLUS_R"},
      {{0x2B}, "DRDeviceMediaTypeDVDPlusRDoubleLayer", "ID_CDROM_DVD_PLUS_R_DL"},
      {{0x40}, "DRDeviceMediaTypeBDROM", nullptr},
      {{0x41, 0x42}, "DRDeviceMediaTypeBDR", "ID_CDROM_BD_R"},
      {{0x43}, "DRDeviceMediaTypeBDRE", "ID_CDROM_BD_RE"},
  };
  return table;
}

QString DRMediaTypeForProfile(int profile) {
  // A row may list several profiles: 0x13 and 0x14 both give DRDeviceMediaTypeDVDRW.
  for (const auto &row : DRMediaTypeTable())
    for (int p : row.profiles)
      if (p == profile) return QString::fromLatin1(row.mediaType);
  return QString::fromLatin1(DRDeviceMediaTypeUnknown);
}

QString DRWriteCapabilityKey(const QString &mediaType) {
  static const QString prefix = QStringLiteral("DRDeviceMediaType");
  // Swaps the prefix and adds a suffix: "DRDeviceMediaTypeDVDR" becomes "DRDeviceCanWriteDVDRKey".
  // A name without the prefix gives an empty string.
  const int at = mediaType.indexOf(prefix);
  if (at < 0) return QString();
  return QStringLiteral("DRDeviceCanWrite") + mediaType.mid(at + prefix.size()) + QStringLiteral("Key");
}

QVariantMap DRWriteCapabilitiesFromUdev(const std::map<std::string, std::string> &properties) {
  QVariantMap caps;
  for (const auto &row : DRMediaTypeTable()) {
    if (!row.udevWriteProperty) continue;
    auto it = properties.find(row.udevWriteProperty);
    // A missing property or a value other than "1" is stored as false, so the key of each writable
    // type is present either way.
    caps.insert(DRWriteCapabilityKey(QString::fromLatin1(row.mediaType)),
                it != properties.end() && it->second == "1");
  }
  return caps;
}

QVariantMap DRAllWriteCapabilities() {
  QVariantMap caps;
  for (const auto &row : DRMediaTypeTable())
    if (row.udevWriteProperty) caps.insert(DRWriteCapabilityKey(QString::fromLatin1(row.mediaType)), true);
  return caps;
}
