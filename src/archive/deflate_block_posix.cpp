// The Linux encoder: libdeflate at level 8 on blocks of 1 MiB, faster than
// zlib's and a little smaller. libdeflate takes no dictionary, so each block
// is deflated on its own, as a whole raw DEFLATE stream that ends with a
// final block. To join them, all but an entry's last block are continued:
// the final mark of the stream's last block is cleared, and an empty stored
// block (a sync flush's marker) brings the stream to a byte boundary, where
// the next block's data starts. Where that last block begins in the bits is
// found by walking the blocks with zlib's inflate (Z_BLOCK stops at each
// block boundary), as zlib's gzjoin does.
#include <libdeflate.h>
#include <zlib.h>

#include "archive/deflate_block.h"

namespace tamsel {

const std::size_t kBlockSize = 1024 * 1024;
// Two blocks in and out for each thread: 32 MiB with eight threads.
const std::size_t kBlocksPerThread = 2;

namespace {

constexpr int kLevel = 8;
constexpr int kRawWindowBits = -15;
// The walk's inflated bytes are not used: they pass through a small buffer
// (zlib keeps the window itself).
constexpr std::size_t kScanBufferSize = 64 * 1024;
// An empty stored block: BFINAL 0, type 00, then LEN 0 and NLEN 0xFFFF once
// the stream is at a byte boundary.
constexpr unsigned char kEmptyStoredLengths[] = {0x00, 0x00, 0xFF, 0xFF};

}  // namespace

struct BlockDeflater::Stream {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kLevel);
  z_stream scan{};
  bool scanning = false;
  Bytes scanned;  // where the walk's inflated bytes go, unused
  Bytes sample_out;
  ~Stream() {
    if (compressor) libdeflate_free_compressor(compressor);
    if (scanning) inflateEnd(&scan);
  }
  bool start_scan() {
    if (scanning) return inflateReset(&scan) == Z_OK;
    scanning = inflateInit2(&scan, kRawWindowBits) == Z_OK;
    return scanning;
  }
};

BlockDeflater::BlockDeflater() : stream_(std::make_unique<Stream>()) {}
BlockDeflater::~BlockDeflater() = default;

std::size_t BlockDeflater::encoded_size(const Bytes& sample) {
  Stream& s = *stream_;
  if (!s.compressor) return 0;
  s.sample_out.resize(libdeflate_deflate_compress_bound(s.compressor, sample.size()));
  return libdeflate_deflate_compress(s.compressor, sample.data(), sample.size(), s.sample_out.data(),
                                     s.sample_out.size());
}

namespace {

// Walks the raw DEFLATE stream of size bytes: the bit at which its last
// block begins, and the bit at which the stream ends; false when it is not
// one whole stream.
bool find_last_block(z_stream& scan, Bytes& scanned, const unsigned char* data, std::size_t size,
                     std::uint64_t& last_begins, std::uint64_t& ends) {
  scanned.resize(kScanBufferSize);
  scan.next_in = const_cast<unsigned char*>(data);
  scan.avail_in = static_cast<uInt>(size);
  last_begins = 0;
  ends = 0;
  for (;;) {
    scan.next_out = scanned.data();
    scan.avail_out = static_cast<uInt>(scanned.size());
    const int ret = inflate(&scan, Z_BLOCK);
    if (ret == Z_STREAM_END) return scan.avail_in == 0 && ends > 0;
    if (ret != Z_OK) return false;
    // At a block boundary (bit 128), where fewer than 8 bits were taken
    // but not used: after a block that was not the last (bit 64 marks the
    // last), the next block begins here; after the last, the stream ends
    // here (the next call skips on to the byte boundary).
    if (scan.data_type & 128) {
      const std::uint64_t at = (size - scan.avail_in) * 8 - (static_cast<unsigned>(scan.data_type) & 7);
      if (scan.data_type & 64) {
        ends = at;
      } else {
        last_begins = at;
      }
    }
  }
}

}  // namespace

bool BlockDeflater::encode(DataBlock& block) {
  Stream& s = *stream_;
  if (!s.compressor) return false;
  if (block.size == 0) {
    // An empty entry: one final block of fixed codes holding its end alone,
    // two bytes, as zlib and Info-ZIP write it (libdeflate would store it).
    block.output.assign({0x03, 0x00});
    block.output_size = 2;
    return true;
  }
  const std::size_t bound = libdeflate_deflate_compress_bound(s.compressor, block.size);
  // Room for the empty stored block that continues the stream.
  if (block.output.size() < bound + 1 + sizeof kEmptyStoredLengths) {
    block.output.resize(bound + 1 + sizeof kEmptyStoredLengths);
  }
  const std::size_t n = libdeflate_deflate_compress(s.compressor, block.data(), block.size, block.output.data(), bound);
  if (n == 0) return false;
  block.output_size = n;
  if (block.last) return true;  // the entry's stream ends here, marked final

  std::uint64_t last_begins = 0, ends = 0;
  if (!s.start_scan() || !find_last_block(s.scan, s.scanned, block.output.data(), n, last_begins, ends)) return false;
  unsigned char* out = block.output.data();
  out[last_begins / 8] &= static_cast<unsigned char>(~(1u << (last_begins % 8)));
  // The bits after the end are padding: zero, so the empty stored block's
  // three header bits are there already when they fit before the byte ends.
  const unsigned used = static_cast<unsigned>(ends % 8);
  std::size_t at = static_cast<std::size_t>((ends + 7) / 8);
  if (used != 0) out[at - 1] &= static_cast<unsigned char>((1u << used) - 1);
  if (used == 0 || used > 5) out[at++] = 0;
  for (unsigned char byte : kEmptyStoredLengths) out[at++] = byte;
  block.output_size = at;
  return true;
}

}  // namespace tamsel
