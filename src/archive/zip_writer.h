#pragma once
// Writes one ZIP archive: create, add entries one at a time, finish with the
// central directory. The calling thread reads the sources and writes the
// archive, both in order; a pool of threads compresses the data in blocks
// meanwhile, so entries, and the blocks of a large file, are deflated side
// by side. At most a few whole blocks' data per thread is under way at any time.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "archive/compress_pool.h"
#include "archive/zip_entry.h"
#include "archive/zip_file.h"
#include "archive/zip_records.h"
#include "base/write_control.h"

namespace tamsel {

enum class EntryKind { file, folder };

// added: the entry is on its way into the archive; missing: the source no
// longer exists and nothing was written; failed: the entry cannot be added,
// and the archive cannot be completed any more.
enum class AddResult { added, missing, failed };

class ZipWriter {
 public:
  explicit ZipWriter(WriteControl* control = nullptr);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Creates a new file, open for writing and shared with nobody; fails when
  // anything is at the path already.
  bool create(const Text& path);
  AddResult add(const Text& name, const Text& source, EntryKind kind);
  // Writes what is still under way, the central directory and the end
  // record, puts the archive on stable storage and closes it; false when
  // any of that, or any entry before, failed.
  bool finish();
  // Stops the compressing threads and closes an archive that is given up,
  // writing nothing more; the caller removes the file. An archive neither
  // finished nor discarded is discarded when the writer goes.
  void discard();
  // Whether writing failed because the archive's file system is full.
  bool ran_out_of_space() const { return file_.ran_out_of_space(); }

 private:
  using BlockPtr = std::unique_ptr<DataBlock>;
  // An entry whose header and data are on their way to the archive.
  struct OpenEntry {
    ZipEntry entry;
    bool deflate = false;
    std::uint32_t crc = 0;
    std::uint64_t read = 0;     // bytes of the source so far
    std::uint64_t data_at = 0;  // archive offset of its data
  };

  BlockPtr new_block(bool deflate, bool whole);
  bool read_entry(OpenEntry& open, const SourceFacts& facts, SourceFile& source);
  bool take_back_last_entry();
  bool read_file(SourceFile& source, bool deflate, std::uint64_t expected);
  void queue(BlockPtr block, bool compress);
  void send();
  void write_next();
  bool begin_entry(OpenEntry& open);
  bool end_entry(OpenEntry& open);
  bool emit(const unsigned char* data, std::size_t size);
  bool flush();
  bool cancelled() const;

  WriteControl* control_;
  ArchiveFile file_;
  bool finished_ = true;
  bool failed_ = false;
  std::unique_ptr<CompressPool> pool_;
  std::size_t max_queued_ = 0;        // blocks
  std::size_t max_queued_bytes_ = 0;  // their data
  std::size_t queued_bytes_ = 0;
  std::deque<BlockPtr> queued_;     // blocks in archive order, compressed or not yet
  std::vector<DataBlock*> unsent_;  // queued, not yet handed to the threads
  std::vector<BlockPtr> spare_;     // written blocks kept for their buffers
  std::deque<OpenEntry> open_;      // entries of the queued blocks, in order
  std::uint64_t buffer_at_ = 0;     // archive offset of out_[0]
  std::size_t used_ = 0;            // bytes waiting in out_
  std::size_t header_at_ = 0;       // where the current entry's header lies in out_
  bool header_in_buffer_ = false;
  bool written_over_ = false;  // an entry taken back had reached the file
  std::vector<ZipEntry> entries_;
  Bytes out_;
};

}  // namespace tamsel
