/*
 * Fixes the shared spelling of the strings that drives, erases and their observers pass to each
 * other. Some are keys and others are values stored under a key: the media state key, for example,
 * holds one of the three media state strings. A lookup with a misspelled literal would quietly
 * find nothing, while a misspelled constant does not compile.
 */
#pragma once

// Names of the drive, media, erase and notification entries. Dictionaries are
// QVariantMaps keyed by these strings.

// Notifications.
inline constexpr char kDRDeviceStatusChangedNotification[] = "DRDeviceStatusChangedNotification";
// The text lacks the leading k of the constant's name, so compare against the constant, not
// against its name typed as a literal.
inline constexpr char kDREraseStatusChangedNotification[] = "DREraseStatusChangedNotification";

// Drive information.
inline constexpr char DRDeviceProductNameKey[] = "DRDeviceProductNameKey";
inline constexpr char DRDeviceVendorNameKey[] = "DRDeviceVendorNameKey";
inline constexpr char DRDeviceWriteCapabilitiesKey[] = "DRDeviceWriteCapabilitiesKey";

// Drive status.
inline constexpr char DRDeviceMediaStateKey[] = "DRDeviceMediaStateKey";
inline constexpr char DRDeviceMediaInfoKey[] = "DRDeviceMediaInfoKey";
inline constexpr char DRDeviceMediaStateNone[] = "DRDeviceMediaStateNone";
inline constexpr char DRDeviceMediaStateMediaPresent[] = "DRDeviceMediaStateMediaPresent";
inline constexpr char DRDeviceMediaStateInTransition[] = "DRDeviceMediaStateInTransition";

// Media information.
inline constexpr char DRDeviceMediaTypeKey[] = "DRDeviceMediaTypeKey";
inline constexpr char DRDeviceMediaIsBlankKey[] = "DRDeviceMediaIsBlankKey";
inline constexpr char DRDeviceMediaIsErasableKey[] = "DRDeviceMediaIsErasableKey";
inline constexpr char DRDeviceMediaBlocksFreeKey[] = "DRDeviceMediaBlocksFreeKey";
inline constexpr char DRDeviceMediaBlocksOverwritableKey[] = "DRDeviceMediaBlocksOverwritableKey";
inline constexpr char DRDeviceMediaBlocksUsedKey[] = "DRDeviceMediaBlocksUsedKey";
inline constexpr char DRDeviceTrackRefsKey[] = "DRDeviceTrackRefsKey";
inline constexpr char DRDeviceTrackInfoKey[] = "DRDeviceTrackInfoKey";
inline constexpr char DRBlockSizeKey[] = "DRBlockSizeKey";
// A value for DRDeviceMediaTypeKey, not a key. Media types share the DRDeviceMediaType prefix, and
// the rest forms the write-capability key: a type ending in DVDR gives DRDeviceCanWriteDVDRKey.
inline constexpr char DRDeviceMediaTypeUnknown[] = "DRDeviceMediaTypeUnknown";

// Erase properties and status.
inline constexpr char DREraseTypeKey[] = "DREraseTypeKey";
// As with the notifications, the stored text starts at DR, without the k.
inline constexpr char kDREraseTypeQuick[] = "DREraseTypeQuick";
inline constexpr char kDREraseTypeComplete[] = "DREraseTypeComplete";
inline constexpr char DRStatusStateKey[] = "DRStatusStateKey";
inline constexpr char DRStatusPercentCompleteKey[] = "DRStatusPercentCompleteKey";
inline constexpr char DRErrorStatusKey[] = "DRErrorStatusKey";
inline constexpr char DRErrorStatusErrorStringKey[] = "DRErrorStatusErrorStringKey";
inline constexpr char DRStatusStateNone[] = "DRStatusStateNone";
inline constexpr char DRStatusStatePreparing[] = "DRStatusStatePreparing";
inline constexpr char DRStatusStateErasing[] = "DRStatusStateErasing";
inline constexpr char DRStatusStateDone[] = "DRStatusStateDone";
inline constexpr char DRStatusStateFailed[] = "DRStatusStateFailed";
