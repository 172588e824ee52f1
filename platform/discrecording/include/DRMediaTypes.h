#pragma once

#include <QString>
#include <QVariantMap>

#include <map>
#include <string>
#include <vector>

// One row per kind of medium: the MMC profiles that report it, its media-type
// string, and the udev property saying that a drive can write it. The
// write-capability key is "DRDeviceCanWrite" + the type's suffix + "Key".
struct DRMediaTypeRow {
  std::vector<int> profiles;
  const char *mediaType;
  const char *udevWriteProperty;  // null: no drive writes it
};

const std::vector<DRMediaTypeRow> &DRMediaTypeTable();

// The media-type string of an MMC current profile (DRDeviceMediaTypeUnknown
// for a profile the table does not hold).
QString DRMediaTypeForProfile(int profile);

// The write-capability key of a media-type string; empty when the string does
// not start with "DRDeviceMediaType".
QString DRWriteCapabilityKey(const QString &mediaType);

// The write-capabilities dictionary of a drive from its udev properties.
QVariantMap DRWriteCapabilitiesFromUdev(const std::map<std::string, std::string> &properties);

// Every writable media type set to true (the fake drives' default).
QVariantMap DRAllWriteCapabilities();
