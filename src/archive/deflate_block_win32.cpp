// The Windows encoder: zlib's deflate at level 8 on blocks of 128 KiB, each
// primed with the 32 KiB before it as dictionary and ended by a sync flush
// (the entry's last block finishes the stream), as pigz does.
#include <zlib.h>

#include "archive/deflate_block.h"

namespace tamsel {

const std::size_t kBlockSize = 128 * 1024;
const std::size_t kBlocksPerThread = 8;

namespace {
constexpr int kLevel = 8;
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
}  // namespace

struct BlockDeflater::Stream {
  z_stream z{};
  bool ready = false;
  Bytes sample_out;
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

std::size_t BlockDeflater::encoded_size(const Bytes& sample) {
  Stream& s = *stream_;
  if (!s.start()) return 0;
  s.sample_out.resize(deflateBound(&s.z, static_cast<uLong>(sample.size())));
  s.z.next_in = const_cast<unsigned char*>(sample.data());
  s.z.avail_in = static_cast<uInt>(sample.size());
  s.z.next_out = s.sample_out.data();
  s.z.avail_out = static_cast<uInt>(s.sample_out.size());
  if (deflate(&s.z, Z_FINISH) != Z_STREAM_END) return 0;
  return s.sample_out.size() - s.z.avail_out;
}

bool BlockDeflater::encode(DataBlock& block) {
  if (!stream_->start()) return false;
  z_stream& z = stream_->z;
  if (block.dictionary > 0 &&
      deflateSetDictionary(&z, block.input.data(), static_cast<uInt>(block.dictionary)) != Z_OK) {
    return false;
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
    if (ret == Z_STREAM_ERROR) return false;
    const bool complete = block.last ? ret == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0;
    if (complete) return true;
    if (z.avail_out == 0) block.output.resize(block.output.size() * 2);
  }
}

}  // namespace tamsel
