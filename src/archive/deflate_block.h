#pragma once
// One block of an entry's data, compressed on its own so that the blocks of
// a large file can be deflated side by side. Each block is primed with the 32
// KiB before it as dictionary and ends byte-aligned (a sync flush; the last
// block of the entry finishes the stream), so the blocks joined in order are
// one raw DEFLATE stream, and the bytes do not depend on which thread made
// which block. A block that does not compress is written as stored blocks
// within that stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tamsel {

using Bytes = std::vector<unsigned char>;

// Data is cut into blocks of this size (the last one of an entry shorter),
// as the platform's encoder works best (deflate_block_<platform>.cpp).
extern const std::size_t kBlockSize;
// Whole blocks' worth of data under way for each compressing thread: with
// the block size, what bounds the writer's memory.
extern const std::size_t kBlocksPerThread;
// The DEFLATE window: a block's dictionary is at most this much.
inline constexpr std::size_t kWindowSize = 32 * 1024;

struct DataBlock {
  // The dictionary (the bytes just before the block in its entry), then the
  // block itself.
  Bytes input;
  std::size_t dictionary = 0;
  std::size_t size = 0;
  bool deflate = true;  // false: stored as read
  bool last = false;    // ends the entry's data
  // Where the block sits in the archive's order of entries.
  bool begins_entry = false;
  bool ends_entry = false;
  bool has_data = true;  // false for a folder entry, which writes no data

  // Made by the compressing thread.
  Bytes output;
  std::size_t output_size = 0;
  std::uint32_t crc = 0;  // CRC-32 of the block's own bytes
  bool ok = false;
  bool done = false;  // compressed or given up; guarded by the pool

  const unsigned char* data() const { return input.data() + dictionary; }
  // The bytes that go into the archive.
  const unsigned char* stored() const { return deflate ? output.data() : data(); }
  std::size_t stored_size() const { return deflate ? output_size : size; }
};

// A DEFLATE encoder at level 8, reused block after block; one per
// compressing thread. Its blocks joined in order are one raw DEFLATE stream:
// each ends byte-aligned, the last of an entry ends the stream.
class BlockDeflater {
 public:
  BlockDeflater();
  ~BlockDeflater();
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;

  // Computes the block's CRC-32 and, for a deflated block, its compressed
  // bytes; sets ok.
  void compress(DataBlock& block);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  Bytes sample_;

  // Whether the block is likely to come out smaller deflated than stored.
  bool worth_deflating(const DataBlock& block);
  // The platform's encoder: the block's data deflated into its output,
  // ending byte-aligned or, for the last block of an entry, the stream.
  bool encode(DataBlock& block);
  // The size of sample deflated on its own; 0 when that failed.
  std::size_t encoded_size(const Bytes& sample);
};

}  // namespace tamsel
