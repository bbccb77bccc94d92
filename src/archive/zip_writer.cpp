#include "archive/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "archive/zip_format.h"
#include "archive/zip_names.h"
#include "archive/zip_time.h"

namespace tamsel {
namespace {

constexpr std::size_t kOutputSize = 16 * 1024;  // entry data leaves in chunks of this size
constexpr std::size_t kLargestHeader = kLocalFixed + kMaxNameLength + kLocalZip64Size + kLocalTimestampSize;
// Small blocks go to the threads this many at a time.
constexpr std::size_t kSendTogether = 8;
// Besides the data of kBlocksPerThread whole blocks, at most this many blocks
// per thread are under way: small files queue up many at a time, so that
// this thread seldom waits, while the bookkeeping of many tiny or empty
// entries stays bounded.
constexpr std::size_t kQueuedPerThread = 16;
// A source this close to 4 GiB (deflate can grow data a little) gets ZIP64
// sizes in its local header from the start.
constexpr std::uint64_t kZip64Threshold = kMax32 - 64 * 1024 * 1024;
// Reads of a file that keeps changing before its entry, and its archive, fail.
constexpr int kReadAttempts = 3;

enum class ReadEnd { full, end, error };

// Reads into the block until it holds a whole block or the source ends.
// Room is made first for the bytes expected (one more, to find the end in
// the same buffer), and grows to a whole block when the source holds more.
ReadEnd fill(SourceFile& source, DataBlock& block, std::uint64_t expected) {
  std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, expected + 1));
  for (;;) {
    if (block.size == room) {
      if (room == kBlockSize) return ReadEnd::full;
      room = std::min(kBlockSize, std::max(2 * room, kWindowSize));
    }
    if (block.input.size() < block.dictionary + room) block.input.resize(block.dictionary + room);
    const long long got = source.read(block.input.data() + block.dictionary + block.size, room - block.size);
    if (got < 0) return ReadEnd::error;
    if (got == 0) return ReadEnd::end;
    block.size += static_cast<std::size_t>(got);
  }
}

}  // namespace

ZipWriter::ZipWriter(WriteControl* control) : control_(control) {}

ZipWriter::~ZipWriter() { discard(); }

bool ZipWriter::cancelled() const { return control_ && control_->cancel.load(std::memory_order_relaxed); }

bool ZipWriter::create(const Text& path) {
  discard();
  if (!file_.create(path)) return false;
  finished_ = failed_ = written_over_ = false;
  buffer_at_ = 0;
  used_ = header_at_ = 0;
  header_in_buffer_ = false;
  entries_.clear();
  out_.assign(kOutputSize + kLargestHeader, 0);
  pool_ = std::make_unique<CompressPool>(control_ ? control_->threads : 0, control_ ? &control_->cancel : nullptr);
  max_queued_ = kQueuedPerThread * pool_->threads();
  max_queued_bytes_ = kBlocksPerThread * pool_->threads() * kBlockSize;
  queued_bytes_ = 0;
  return true;
}

// A block for a whole block's data reuses the buffers of one written before;
// one for a small file gets buffers of its own size.
ZipWriter::BlockPtr ZipWriter::new_block(bool deflate, bool whole) {
  BlockPtr block;
  if (!whole || spare_.empty()) {
    block = std::make_unique<DataBlock>();
  } else {
    block = std::move(spare_.back());
    spare_.pop_back();
  }
  block->dictionary = block->size = block->output_size = 0;
  block->deflate = deflate;
  block->last = block->begins_entry = block->ends_entry = false;
  block->has_data = true;
  block->ok = block->done = false;
  return block;
}

AddResult ZipWriter::add(const Text& raw_name, const Text& source_path, EntryKind kind) {
  if (finished_ || failed_) return AddResult::failed;
  if (cancelled()) {
    failed_ = true;
    return AddResult::failed;
  }
  OpenEntry open;
  ZipEntry& entry = open.entry;
  entry.name = entry_name(raw_name);
  if (entry.name.empty()) return AddResult::failed;
  if (kind == EntryKind::folder && entry.name.back() != '/') entry.name += '/';
  if (entry.name.size() > kMaxNameLength) return AddResult::failed;
  const std::uint16_t name_flags = needs_utf8_flag(entry.name) ? kFlagUtf8 : 0;
  entry.flags = name_flags;

  if (kind == EntryKind::folder) {
    FileMoment now = moment_now();
    entry.time_stamp = dos_stamp(now.local);
    entry.modified = entry.accessed = entry.created = unix_stamp(now);
    entry.external_attributes = folder_attributes(source_path);
    open_.push_back(std::move(open));
    BlockPtr block = new_block(false, false);
    block->has_data = false;
    block->begins_entry = block->ends_entry = block->last = true;
    block->ok = block->done = true;
    queue(std::move(block), false);
    return AddResult::added;
  }

  SourceFile source;
  OpenResult opened = source.open(source_path, file_);
  if (opened != OpenResult::opened) {
    return opened == OpenResult::missing ? AddResult::missing : AddResult::failed;
  }
  // A file that changed while it was read (saved in place, appended to) is
  // read again: an entry holds one version of its file, never a mix.
  for (int attempt = 1;; ++attempt) {
    OpenEntry fresh = open;
    SourceFacts facts;
    if (!source.facts(source_path, facts)) return AddResult::failed;
    if (!read_entry(fresh, facts, source)) {
      // A read error or a stop: the entry cannot be completed, nor the archive.
      failed_ = true;
      return AddResult::failed;
    }
    FileVersion after;
    if (!source.version(after)) {
      failed_ = true;
      return AddResult::failed;
    }
    if (after == facts.version) return AddResult::added;
    if (attempt == kReadAttempts && control_) control_->note_failure(WriteFailure::source_changed);
    if (attempt == kReadAttempts || !take_back_last_entry() || !source.rewind()) {
      failed_ = true;
      return AddResult::failed;
    }
  }
}

bool ZipWriter::read_entry(OpenEntry& open, const SourceFacts& facts, SourceFile& source) {
  ZipEntry& entry = open.entry;
  if (control_ && !control_->measured) {
    // A single file: its size is the whole work.
    control_->bytes_total = facts.size;
    control_->entries_total = 1;
    control_->measured = true;
  }
  const std::uint16_t name_flags = entry.flags & kFlagUtf8;
  open.deflate = !has_stored_suffix(entry.name);
  entry.method = open.deflate ? kMethodDeflated : kMethodStored;
  entry.time_stamp = dos_stamp(facts.modified.local);
  entry.modified = unix_stamp(facts.modified);
  entry.accessed = unix_stamp(facts.accessed);
  entry.created = unix_stamp(facts.created);
  entry.external_attributes = facts.mode << kUnixModeShift | (facts.dos & kDosKept);
  entry.zip64_sizes = facts.size >= kZip64Threshold;
  // Provisional values until the data has been written.
  entry.flags = name_flags | kFlagDataDescriptor;
  entry.uncompressed_size = facts.size;
  entry.compressed_size = open.deflate ? 0 : facts.size;
  const bool deflate = open.deflate;
  open_.push_back(std::move(open));
  return read_file(source, deflate, facts.size);
}

// Writes out what is under way, the last entry included, and then takes that
// entry back out of the archive: what follows is written in its place.
bool ZipWriter::take_back_last_entry() {
  while (!queued_.empty()) write_next();
  if (failed_ || entries_.empty()) return false;
  const ZipEntry& last = entries_.back();
  if (control_) {
    control_->entries_done.fetch_sub(1, std::memory_order_relaxed);
    control_->bytes_done.fetch_sub(last.uncompressed_size, std::memory_order_relaxed);
  }
  const std::uint64_t at = last.local_header_offset;
  entries_.pop_back();
  if (at >= buffer_at_) {
    used_ = static_cast<std::size_t>(at - buffer_at_);
  } else {
    // Already in the file: overwritten by what comes next, and what is left
    // beyond the archive's end is cut off when it is finished.
    buffer_at_ = at;
    used_ = 0;
    written_over_ = true;
  }
  header_in_buffer_ = false;
  return true;
}

// Cuts the source into blocks as it is read. A block is known to be the last
// only when the read after it finds the end, so each block waits for the
// next before it is handed on; every block after the first is primed with
// the end of the one before.
bool ZipWriter::read_file(SourceFile& source, bool deflate, std::uint64_t expected) {
  BlockPtr current = new_block(deflate, expected >= kBlockSize);
  current->begins_entry = true;
  ReadEnd read = fill(source, *current, expected);
  std::uint64_t left = expected;
  while (read == ReadEnd::full) {
    if (cancelled() || failed_) return false;
    left -= std::min<std::uint64_t>(left, current->size);
    BlockPtr next = new_block(deflate, left >= kBlockSize);
    next->dictionary = std::min(kWindowSize, current->size);
    next->input.resize(next->dictionary + std::min<std::uint64_t>(kBlockSize, left + 1));
    std::memcpy(next->input.data(), current->data() + current->size - next->dictionary, next->dictionary);
    read = fill(source, *next, left);
    if (read == ReadEnd::error) return false;
    if (next->size == 0) {
      if (next->input.capacity() >= kBlockSize) spare_.push_back(std::move(next));
      break;
    }
    queue(std::move(current), true);
    current = std::move(next);
  }
  if (read == ReadEnd::error) return false;
  current->last = current->ends_entry = true;
  queue(std::move(current), true);
  return true;
}

void ZipWriter::queue(BlockPtr block, bool compress) {
  // When the queue is full, its first half is written before reading goes
  // on: this thread sleeps until the last block of that half is done (the
  // threads take blocks in order, so the others mostly are too), and the
  // threads have the second half to work on meanwhile. One wait for many
  // blocks instead of one for each, which counts with many small files.
  if (queued_.size() >= max_queued_ || queued_bytes_ >= max_queued_bytes_) {
    send();
    std::size_t count = queued_.size();
    std::size_t bytes = queued_bytes_;
    std::size_t half = 0;
    while (count > max_queued_ / 2 || bytes > max_queued_bytes_ / 2) {
      bytes -= queued_[half]->size;
      --count;
      ++half;
    }
    pool_->wait(queued_[half - 1].get());
    while (queued_.size() > count) write_next();
  }
  const bool large = block->size >= kBlockSize / 2;
  if (compress) unsent_.push_back(block.get());
  queued_bytes_ += block->size;
  queued_.push_back(std::move(block));
  // Small blocks go to the threads a few at a time, large ones at once.
  if (large || unsent_.size() >= kSendTogether) send();
}

void ZipWriter::send() {
  pool_->submit(unsent_);
  unsent_.clear();
}

// Writes the first queued block once it is compressed, with its entry's
// header before it and the final header after its entry's last block.
void ZipWriter::write_next() {
  if (!unsent_.empty()) send();
  BlockPtr block = std::move(queued_.front());
  queued_.pop_front();
  queued_bytes_ -= block->size;
  pool_->wait(block.get());
  if (!failed_) {
    OpenEntry& open = open_.front();
    if (!block->ok || (block->begins_entry && !begin_entry(open))) {
      failed_ = true;
    } else if (block->has_data) {
      failed_ = !emit(block->stored(), block->stored_size());
      open.crc = static_cast<std::uint32_t>(crc32_combine(open.crc, block->crc, static_cast<z_off_t>(block->size)));
      open.read += block->size;
      if (control_) control_->bytes_done.fetch_add(block->size, std::memory_order_relaxed);
    }
    if (block->ends_entry && !failed_) failed_ = !end_entry(open);
  }
  if (block->ends_entry) open_.pop_front();
  // Only whole blocks' buffers are kept: the spares stay as few as the
  // whole blocks under way.
  if (block->input.capacity() >= kBlockSize) spare_.push_back(std::move(block));
  // The first write that fails stops the compressing threads, and the
  // reading (read_file looks at failed_ before every block).
  if (failed_) pool_->stop();
}

bool ZipWriter::begin_entry(OpenEntry& open) {
  ZipEntry& entry = open.entry;
  const std::size_t size = local_header_size(entry);
  if (used_ + size > kOutputSize && !flush()) return false;
  entry.local_header_offset = buffer_at_ + used_;
  // ZIP64 fields (sizes here, or an offset in the central header) need a
  // reader of version 4.5.
  if (entry.zip64_sizes || entry.local_header_offset >= kMax32) entry.version_needed = kVersionNeededZip64;
  // The header waits in the buffer; small entries then reach the file
  // together, each with its final header.
  put_local_header(out_.data() + used_, entry);
  header_at_ = used_;
  header_in_buffer_ = true;
  used_ += size;
  open.data_at = entry.local_header_offset + size;
  return true;
}

bool ZipWriter::end_entry(OpenEntry& open) {
  ZipEntry& entry = open.entry;
  entry.crc = open.crc;
  entry.uncompressed_size = open.read;
  entry.compressed_size = buffer_at_ + used_ - open.data_at;
  entry.flags = static_cast<std::uint16_t>((entry.flags & kFlagUtf8) | (open.deflate ? kFlagDeflatedNormal : 0));
  if (!entry.zip64_sizes && (entry.uncompressed_size >= kMax32 || entry.compressed_size >= kMax32)) {
    return false;  // the source grew past what its local header can describe
  }
  if (header_in_buffer_) {
    put_local_header(out_.data() + header_at_, entry);
  } else {
    unsigned char header[kLargestHeader];
    put_local_header(header, entry);
    if (!file_.write_at(entry.local_header_offset, header, local_header_size(entry))) return false;
  }
  entries_.push_back(std::move(entry));
  if (control_) control_->entries_done.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool ZipWriter::flush() {
  if (used_ > 0 && !file_.write_at(buffer_at_, out_.data(), used_)) return false;
  buffer_at_ += used_;
  used_ = 0;
  header_in_buffer_ = false;
  return true;
}

bool ZipWriter::emit(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    if (used_ >= kOutputSize && !flush()) return false;
    const std::size_t n = std::min(size, kOutputSize - used_);
    std::memcpy(out_.data() + used_, data, n);
    used_ += n;
    data += n;
    size -= n;
  }
  return true;
}

bool ZipWriter::finish() {
  if (finished_) return true;
  while (!queued_.empty()) write_next();
  pool_.reset();
  finished_ = true;
  bool ok = !failed_ && flush();
  const std::uint64_t directory_at = buffer_at_;
  Bytes block;
  block.reserve(kOutputSize + kLargestHeader + 128);
  for (const ZipEntry& e : entries_) {
    if (!ok) break;
    append_central_header(block, e);
    if (block.size() >= kOutputSize) {
      ok = file_.write_at(buffer_at_, block.data(), block.size());
      buffer_at_ += block.size();
      block.clear();
    }
  }
  if (ok) {
    const std::uint64_t directory_size = buffer_at_ + block.size() - directory_at;
    append_end_records(block, entries_.size(), directory_at, directory_size);
    ok = file_.write_at(buffer_at_, block.data(), block.size());
    if (ok && written_over_) ok = file_.truncate(buffer_at_ + block.size());
  }
  ok = file_.flush_and_close() && ok;
  entries_.clear();
  entries_.shrink_to_fit();
  spare_.clear();
  return ok;
}

void ZipWriter::discard() {
  finished_ = true;
  // No thread may touch a block once it is released.
  if (pool_) pool_->drain();
  unsent_.clear();
  queued_.clear();
  queued_bytes_ = 0;
  open_.clear();
  spare_.clear();
  pool_.reset();
  file_.close();
  entries_.clear();
  entries_.shrink_to_fit();
}

}  // namespace tamsel
