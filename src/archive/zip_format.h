#pragma once
// The numbers of the ZIP format this writer uses (PKWARE's APPNOTE 6.3, and
// Info-ZIP's extended timestamp), each named once beside the record that
// carries it.
#include <cstddef>
#include <cstdint>

namespace tamsel {

// Record signatures.
inline constexpr std::uint32_t kLocalSignature = 0x04034B50;         // "PK\3\4"
inline constexpr std::uint32_t kCentralSignature = 0x02014B50;       // "PK\1\2"
inline constexpr std::uint32_t kEndSignature = 0x06054B50;           // "PK\5\6"
inline constexpr std::uint32_t kZip64EndSignature = 0x06064B50;      // "PK\6\6"
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK\6\7"

// The fixed part of each record, before its name and extra fields.
inline constexpr std::size_t kLocalFixed = 30;
inline constexpr std::size_t kCentralFixed = 46;
inline constexpr std::size_t kEndFixed = 22;
inline constexpr std::size_t kZip64EndFixed = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;
// The ZIP64 end record counts its size from after the signature and the
// size field themselves.
inline constexpr std::uint64_t kZip64EndRest = kZip64EndFixed - 4 - 8;

// Extra fields: a tag and a data size (4 bytes) before their data.
inline constexpr std::size_t kExtraHeader = 4;
inline constexpr std::uint16_t kZip64Tag = 0x0001;
// The local ZIP64 field: both sizes, 8 bytes each.
inline constexpr std::uint16_t kLocalZip64Data = 16;
inline constexpr std::size_t kLocalZip64Size = kExtraHeader + kLocalZip64Data;
// Info-ZIP's extended timestamp ("UT"): a flags byte, then the Unix times
// the flags name; the local field carries all three, the central one the
// modification time alone.
inline constexpr std::uint16_t kTimestampTag = 0x5455;
inline constexpr std::uint8_t kTimestampFlags = 0x07;  // modification, access, creation
inline constexpr std::uint16_t kLocalTimestampData = 1 + 3 * 4;
inline constexpr std::uint16_t kCentralTimestampData = 1 + 4;
inline constexpr std::size_t kLocalTimestampSize = kExtraHeader + kLocalTimestampData;
inline constexpr std::size_t kCentralTimestampSize = kExtraHeader + kCentralTimestampData;

// Fields that do not fit 16 or 32 bits hold all ones, the real value going
// to the ZIP64 field.
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kMax16 = 0xFFFF;

// General purpose flags.
inline constexpr std::uint16_t kFlagDeflatedNormal = 0x0002;  // deflate options: normal
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;  // sizes and CRC follow the data
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;            // the name is UTF-8

// "Version made by": the host system in the high byte, whose attributes the
// members carry, and the version of the ZIP format they follow (2.3) in the
// low byte.
inline constexpr std::uint16_t kHostUnix = 3 << 8;
inline constexpr std::uint16_t kHostNtfs = 11 << 8;
inline constexpr std::uint16_t kZipFormatVersion = 23;

// External attributes: the MS-DOS attributes in the low byte, on Unix hosts
// the st_mode in the high 16 bits.
inline constexpr std::uint32_t kDosReadOnly = 0x01;
inline constexpr std::uint32_t kDosHidden = 0x02;
inline constexpr std::uint32_t kDosFolder = 0x10;
inline constexpr std::uint32_t kDosArchive = 0x20;
// The attributes an entry keeps: read-only, hidden, system, folder, archive.
inline constexpr std::uint32_t kDosKept = 0x37;
inline constexpr int kUnixModeShift = 16;
// Mode bits as st_mode gives them (octal), for hosts that have none.
inline constexpr std::uint32_t kUnixRegularFile = 0100000;
inline constexpr std::uint32_t kUnixFolder = 0040000;
inline constexpr std::uint32_t kUnixOwnerRead = 0400;
inline constexpr std::uint32_t kUnixOwnerWrite = 0200;
inline constexpr std::uint32_t kUnixOwnerAll = 0700;

}  // namespace tamsel
