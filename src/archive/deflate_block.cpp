#include "archive/deflate_block.h"

#include <zlib.h>

namespace tamsel {
namespace {

constexpr int kLevel = 8;
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

}  // namespace

struct BlockDeflater::Stream {
  z_stream z{};
  bool ready = false;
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

void BlockDeflater::compress(DataBlock& block) {
  block.ok = false;
  block.output_size = 0;
  block.crc = static_cast<std::uint32_t>(crc32_z(crc32(0, nullptr, 0), block.data(), block.size));
  if (!block.deflate) {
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
  block.ok = true;
}

}  // namespace tamsel
