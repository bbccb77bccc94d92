#include "archive/deflate_block.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tamsel {
namespace {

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

bool BlockDeflater::worth_deflating(const DataBlock& block) {
  if (bits_per_byte(block.data(), block.size) < kNoiseBitsPerByte) return true;
  // Slices from all over the block, deflated together on their own.
  Bytes& sample = sample_;
  sample.clear();
  const std::size_t slices = block.size <= kSampleSlices * kSliceSize ? 1 : kSampleSlices;
  const std::size_t slice = slices == 1 ? block.size : kSliceSize;
  for (std::size_t i = 0; i < slices; ++i) {
    const unsigned char* from = block.data() + (block.size - slice) * i / (slices > 1 ? slices - 1 : 1);
    sample.insert(sample.end(), from, from + slice);
  }
  const std::size_t size = encoded_size(sample);
  return size == 0 || static_cast<double>(size) < kShrinks * static_cast<double>(sample.size());
}

void BlockDeflater::compress(DataBlock& block) {
  block.ok = false;
  block.output_size = 0;
  block.crc = static_cast<std::uint32_t>(crc32_z(crc32(0, nullptr, 0), block.data(), block.size));
  if (block.deflate && worth_deflating(block)) {
    if (!encode(block)) return;
    if (block.output_size >= stored_stream_size(block.size)) write_stored(block);
  } else if (block.deflate) {
    write_stored(block);
  }
  block.ok = true;
}

}  // namespace tamsel
