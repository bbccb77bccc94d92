#include "archive/deflate_block.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tamsel {
namespace {

constexpr int kLevel = 8;
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

// Data that does not compress (photos, video, archives, encrypted files)
// is not deflated: its blocks are written as the format's stored blocks
// inside the entry's stream, the data as it is with 5 bytes per 64 KiB.
// A block is looked at first: the spread of its byte values (order-0
// entropy) clears almost every block that compresses at a glance; one that
// looks like noise is deflated in a sample of slices from all over it, and
// only when the sample does not shrink is the block stored. A deflated block
// that still comes out no smaller than stored is stored too. Each block
// decides on its own bytes alone, so the archive is the same for any number
// of threads.
constexpr double kNoiseBitsPerByte = 7.9;
constexpr std::size_t kSampleSlices = 8;
constexpr std::size_t kSliceSize = 512;
// A sample that deflates to more than this part of its size does not shrink.
constexpr double kShrinks = 0.97;
// A stored block holds at most this many bytes.
constexpr std::size_t kStoredMost = 65535;

double bits_per_byte(const unsigned char* data, std::size_t size) {
  std::array<std::size_t, 256> counts{};
  for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
  double bits = 0;
  for (std::size_t count : counts) {
    if (count == 0) continue;
    const double p = static_cast<double>(count) / static_cast<double>(size);
    bits -= p * std::log2(p);
  }
  return bits;
}

// The size of the block written as stored blocks: a 5-byte header for each
// 64 KiB (one for an empty block).
std::size_t stored_stream_size(std::size_t size) {
  const std::size_t blocks = size == 0 ? 1 : (size + kStoredMost - 1) / kStoredMost;
  return size + 5 * blocks;
}

// Writes the block's data as stored blocks; the last of an entry's data is
// marked final. The stream is at a byte boundary before and after.
void write_stored(DataBlock& block) {
  block.output.resize(stored_stream_size(block.size));
  unsigned char* out = block.output.data();
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(block.size - at, kStoredMost);
    const bool final = block.last && at + n == block.size;
    *out++ = final ? 1 : 0;  // BFINAL, BTYPE 00 (stored), then up to the byte
    *out++ = static_cast<unsigned char>(n);
    *out++ = static_cast<unsigned char>(n >> 8);
    *out++ = static_cast<unsigned char>(~n);
    *out++ = static_cast<unsigned char>(~n >> 8);
    std::copy(block.data() + at, block.data() + at + n, out);
    out += n;
    at += n;
  } while (at < block.size);
  block.output_size = block.output.size();
}

}  // namespace

struct BlockDeflater::Stream {
  z_stream z{};
  bool ready = false;
  Bytes sample, sample_out;
  ~Stream() {
    if (ready) deflateEnd(&z);
  }
  bool start() {
    if (ready) return deflateReset(&z) == Z_OK;
    ready = deflateInit2(&z, kLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    return ready;
  }
};

BlockDeflater::BlockDeflater() : stream_(std::make_unique<Stream>()) {}
BlockDeflater::~BlockDeflater() = default;

bool BlockDeflater::worth_deflating(const DataBlock& block) {
  if (bits_per_byte(block.data(), block.size) < kNoiseBitsPerByte) return true;
  // Slices from all over the block, deflated together on their own.
  Stream& s = *stream_;
  s.sample.clear();
  const std::size_t slices = block.size <= kSampleSlices * kSliceSize ? 1 : kSampleSlices;
  const std::size_t slice = slices == 1 ? block.size : kSliceSize;
  for (std::size_t i = 0; i < slices; ++i) {
    const unsigned char* from = block.data() + (block.size - slice) * i / (slices > 1 ? slices - 1 : 1);
    s.sample.insert(s.sample.end(), from, from + slice);
  }
  if (!s.start()) return true;
  s.sample_out.resize(deflateBound(&s.z, static_cast<uLong>(s.sample.size())));
  s.z.next_in = s.sample.data();
  s.z.avail_in = static_cast<uInt>(s.sample.size());
  s.z.next_out = s.sample_out.data();
  s.z.avail_out = static_cast<uInt>(s.sample_out.size());
  if (deflate(&s.z, Z_FINISH) != Z_STREAM_END) return true;
  return static_cast<double>(s.sample_out.size() - s.z.avail_out) < kShrinks * static_cast<double>(s.sample.size());
}

void BlockDeflater::compress(DataBlock& block) {
  block.ok = false;
  block.output_size = 0;
  block.crc = static_cast<std::uint32_t>(crc32_z(crc32(0, nullptr, 0), block.data(), block.size));
  if (!block.deflate) {
    block.ok = true;
    return;
  }
  if (!worth_deflating(block)) {
    write_stored(block);
    block.ok = true;
    return;
  }
  if (!stream_->start()) return;
  z_stream& z = stream_->z;
  if (block.dictionary > 0 &&
      deflateSetDictionary(&z, block.input.data(), static_cast<uInt>(block.dictionary)) != Z_OK) {
    return;
  }
  // Room for the worst case, with a few bytes for the sync marker.
  const std::size_t bound = deflateBound(&z, static_cast<uLong>(block.size)) + 16;
  if (block.output.size() < bound) block.output.resize(bound);
  z.next_in = const_cast<unsigned char*>(block.data());
  z.avail_in = static_cast<uInt>(block.size);
  const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    z.next_out = block.output.data() + block.output_size;
    z.avail_out = static_cast<uInt>(block.output.size() - block.output_size);
    const int ret = deflate(&z, flush);
    block.output_size = block.output.size() - z.avail_out;
    if (ret == Z_STREAM_ERROR) return;
    const bool complete = block.last ? ret == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0;
    if (complete) break;
    if (z.avail_out == 0) block.output.resize(block.output.size() * 2);
  }
  if (block.output_size >= stored_stream_size(block.size)) write_stored(block);
  block.ok = true;
}

}  // namespace tamsel
