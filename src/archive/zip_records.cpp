/*
 * Serializes ZIP records from a ZipEntry: the local header into a buffer the caller has sized, and
 * the central header and end records appended to a growing byte vector. Every multi-byte field
 * goes through Put, which stores little-endian at a cursor and checks no bounds, so each caller
 * must reserve the space first, with local_header_size or grow. A size or offset that does not fit
 * 32 bits is written as all ones in the fixed field, and its real value goes to a ZIP64 extra
 * field.
 */
#include "archive/zip_records.h"

#include <cstring>

#include "archive/zip_format.h"

namespace tamsel {
namespace {

// Little-endian stores at a moving cursor.
class Put {
 public:
  explicit Put(unsigned char* at) : p_(at) {}
  Put& u8(std::uint8_t v) {
    *p_++ = v;
    return *this;
  }
  // The low byte comes first: u16(0x1234) stores 0x34 then 0x12. The wider stores are built from
  // this one, so u32 and u64 are little-endian too.
  Put& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Put& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Put& u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v)).u32(v >> 32); }
  Put& bytes(const Text& t) {
    std::memcpy(p_, t.data(), t.size());
    p_ += t.size();
    return *this;
  }
  unsigned char* at() const { return p_; }

 private:
  unsigned char* p_;
};

// A value equal to kMax32 also becomes kMax32, because all ones marks a value held in the ZIP64
// field; 0xFFFFFFFF and 5 GiB both yield 0xFFFFFFFF.
std::uint32_t fit32(std::uint64_t v) { return v >= kMax32 ? kMax32 : static_cast<std::uint32_t>(v); }

// Which sizes and offset of the central header go to its ZIP64 field.
struct CentralWide {
  bool uncompressed, compressed, offset;
  std::size_t extra() const {
    // Eight bytes for each wide value plus the 4-byte extra header, or nothing when no value is
    // wide; a 5 GiB entry at offset 10 gives 4 + 16 = 20.
    std::size_t n = 8 * (uncompressed + compressed + offset);
    return n ? kExtraHeader + n : 0;
  }
};

CentralWide central_wide(const ZipEntry& e) {
  // When the local header carries ZIP64 sizes, both central sizes are wide as well, even if they
  // are small. The offset is wide only from kMax32 up.
  return {e.zip64_sizes || e.uncompressed_size >= kMax32, e.zip64_sizes || e.compressed_size >= kMax32,
          e.local_header_offset >= kMax32};
}

// Returns the old end as an index rather than a pointer, because resize may move the data; callers
// form out.data() + index after the call.
std::size_t grow(Bytes& out, std::size_t n) {
  std::size_t at = out.size();
  out.resize(at + n);
  return at;
}

}  // namespace

std::size_t local_header_size(const ZipEntry& e) {
  // Must equal the number of bytes put_local_header writes, because the writer reserves this much
  // and later rewrites the header in the same place.
  return kLocalFixed + e.name.size() + kLocalTimestampSize + (e.zip64_sizes ? kLocalZip64Size : 0);
}

void put_local_header(unsigned char* out, const ZipEntry& e) {
  const std::size_t extra = kLocalTimestampSize + (e.zip64_sizes ? kLocalZip64Size : 0);
  Put p(out);
  // The fields follow the fixed local header in order; the MS-DOS time is the low half of
  // time_stamp and the date the high half.
  p.u32(kLocalSignature)
      .u16(e.version_needed)
      .u16(e.flags)
      .u16(e.method)
      .u16(e.time_stamp & kMax16)  // MS-DOS time
      .u16(e.time_stamp >> 16)     // MS-DOS date
      .u32(e.crc)
      .u32(e.zip64_sizes ? kMax32 : static_cast<std::uint32_t>(e.compressed_size))
      .u32(e.zip64_sizes ? kMax32 : static_cast<std::uint32_t>(e.uncompressed_size))
      .u16(static_cast<std::uint16_t>(e.name.size()))
      .u16(static_cast<std::uint16_t>(extra))
      .bytes(e.name);
  // The ZIP64 field comes before the timestamp field, and it puts the uncompressed size before the
  // compressed one, the reverse of the fixed fields.
  if (e.zip64_sizes) {
    p.u16(kZip64Tag).u16(kLocalZip64Data).u64(e.uncompressed_size).u64(e.compressed_size);
  }
  p.u16(kTimestampTag).u16(kLocalTimestampData).u8(kTimestampFlags).u32(e.modified).u32(e.accessed).u32(e.created);
}

void append_central_header(Bytes& out, const ZipEntry& e) {
  const CentralWide wide = central_wide(e);
  const std::size_t extra = wide.extra() + kCentralTimestampSize;
  // The whole record is reserved before the first store, so the cursor stays valid while every
  // field is written.
  Put p(out.data() + grow(out, kCentralFixed + e.name.size() + extra));
  p.u32(kCentralSignature)
      .u16(e.version_made_by)
      .u16(e.version_needed)
      .u16(e.flags)
      .u16(e.method)
      .u16(e.time_stamp & kMax16)  // MS-DOS time
      .u16(e.time_stamp >> 16)     // MS-DOS date
      .u32(e.crc)
      .u32(wide.compressed ? kMax32 : static_cast<std::uint32_t>(e.compressed_size))
      .u32(wide.uncompressed ? kMax32 : static_cast<std::uint32_t>(e.uncompressed_size))
      .u16(static_cast<std::uint16_t>(e.name.size()))
      .u16(static_cast<std::uint16_t>(extra))
      .u16(0)  // comment length
      .u16(0)  // disk number start
      .u16(e.internal_attributes)
      .u32(e.external_attributes)
      .u32(wide.offset ? kMax32 : static_cast<std::uint32_t>(e.local_header_offset))
      .bytes(e.name);
  if (wide.extra()) {
    // Only the wide values follow, in the order uncompressed, compressed, offset, so a reader maps
    // them from the fixed fields that hold all ones.
    p.u16(kZip64Tag).u16(static_cast<std::uint16_t>(wide.extra() - kExtraHeader));
    if (wide.uncompressed) p.u64(e.uncompressed_size);
    if (wide.compressed) p.u64(e.compressed_size);
    if (wide.offset) p.u64(e.local_header_offset);
  }
  p.u16(kTimestampTag).u16(kCentralTimestampData).u8(kTimestampFlags).u32(e.modified);
}

void append_end_records(Bytes& out, std::uint64_t entries, std::uint64_t offset, std::uint64_t size) {
  // More than 65535 entries, or a directory offset or size at or above kMax32, calls for the ZIP64
  // end record and its locator ahead of the classic end record.
  const bool wide = entries > kMax16 || offset >= kMax32 || size >= kMax32;
  if (wide) {
    // The ZIP64 end record directly follows the central directory, so its offset is the
    // directory's start plus its size; the locator records this offset.
    const std::uint64_t record_at = offset + size;
    Put p(out.data() + grow(out, kZip64EndFixed + kZip64LocatorSize));
    p.u32(kZip64EndSignature)
        .u64(kZip64EndRest)
        .u16(kVersionMadeBy)
        .u16(kVersionNeededZip64)
        .u32(0)  // this disk
        .u32(0)  // the disk where the directory starts
        .u64(entries)
        .u64(entries)
        .u64(size)
        .u64(offset);
    p.u32(kZip64LocatorSignature).u32(0).u64(record_at).u32(1);  // on disk 0 of 1
  }
  // The classic record is still written. Its clamped count, size and offset hold all ones exactly
  // when the ZIP64 record carries the real values.
  const std::uint16_t count = entries > kMax16 ? kMax16 : static_cast<std::uint16_t>(entries);
  Put p(out.data() + grow(out, kEndFixed));
  p.u32(kEndSignature).u16(0).u16(0).u16(count).u16(count).u32(fit32(size)).u32(fit32(offset)).u16(0);
}

}  // namespace tamsel
