// The archive writer's threads: the same bytes whatever their number, data
// cut into blocks that every reader takes as one stream, the bytes followed
// as they are written, and a stop from another thread.
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "archive/deflate_block.h"
#include "archive/zip_compress.h"
#include "support/process.h"
#include "zip_test_support.h"

using namespace ziptest;
using namespace tamsel::test;
using tamsel::WriteControl;
using tamsel::zip_compress;

namespace {

// The writer's block: 128 KiB with zlib (Windows), 1 MiB with libdeflate (Linux).
const std::size_t kBlock = tamsel::kBlockSize;

// The archive's bytes with the times of its folder entries cleared (a folder
// entry carries the moment it was written, which differs from one archive to
// the next).
std::string without_folder_times(const std::string& path) {
  std::string bytes = read_file(path).value_or("");
  const Archive a = read_zip(path);
  EXPECT_TRUE(a.ok) << a.error;
  auto clear = [&bytes](std::uint64_t at, std::size_t n) {
    if (at + n <= bytes.size()) bytes.replace(at, n, n, '\0');
  };
  for (const Member& m : a.members) {
    if (m.central.name.back() != '/') continue;
    const std::uint64_t local = m.central.offset;
    clear(local + 10, 4);                               // MS-DOS time and date
    clear(local + 30 + m.central.name.size() + 5, 12);  // the three Unix times
  }
  for (std::uint64_t at = a.directory_offset; at + 46 <= bytes.size() && bytes.compare(at, 4, "PK\x01\x02") == 0;) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const std::size_t name = le16(p + 28), extra = le16(p + 30), comment = le16(p + 32);
    if (bytes[at + 46 + name - 1] == '/') {
      clear(at + 12, 4);
      clear(at + 46 + name + 5, 4);
    }
    at += 46 + name + extra + comment;
  }
  return bytes;
}

int archive_with_threads(const std::string& source, const std::string& archive, unsigned threads) {
  WriteControl control;
  control.threads = threads;
  return zip_compress(source, archive, {}, &control);
}

// A tree with a file of many blocks, whose text repeats across block
// boundaries (so later blocks refer back into earlier ones).
std::string make_tree(TempFolder& tmp) {
  const std::string root = tmp / "tree";
  build_fixture(root);
  std::string text = pattern(3 * kBlock + 1000, 21, true);
  text += text;
  EXPECT_TRUE(write_file(root + "/nested/repeated.txt", text));
  return root;
}

TEST(ZipThreads, TheArchiveIsTheSameForEveryNumberOfThreads) {
  TempFolder tmp;
  const std::string root = make_tree(tmp);
  // A first archive reads every file once, so that the access times the
  // archives record are the same in all that follow.
  ASSERT_EQ(archive_with_threads(root, tmp / "first.zip", 8), 1);
  std::string one;
  for (unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    const std::string archive = tmp / numbered("threads", static_cast<int>(threads)) + ".zip";
    ASSERT_EQ(archive_with_threads(root, archive, threads), 1);
    const std::string bytes = without_folder_times(archive);
    if (threads == 1) {
      one = bytes;
      checked_archive(archive);
    } else {
      EXPECT_TRUE(bytes == one) << "the archive differs from the one of a single thread";
    }
  }
}

TEST(ZipThreads, TheToolWritesTheSameArchiveWithAnyNumberOfThreads) {
  TempFolder tmp;
  const std::string file = tmp / "log.txt";
  ASSERT_TRUE(write_file(file, pattern(20 * kBlock + 77, 22, true)));
  const char* tool = std::getenv("TAMSEL_ZIP_TOOL");
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(run_program({tool, "--threads", "8", file, tmp / "first.zip"}).status, 0);
  std::optional<std::string> one;
  for (const char* threads : {"1", "2", "8"}) {
    const std::string archive = tmp / "log" + std::string(threads) + ".zip";
    Ran r = run_program({tool, "--threads", threads, file, archive});
    ASSERT_EQ(r.status, 0) << r.output;
    if (!one) {
      one = read_file(archive);
    } else {
      EXPECT_TRUE(read_file(archive) == one) << threads << " threads";
    }
  }
  EXPECT_EQ(run_program({tool, "--threads", "0", file, tmp / "x.zip"}).status, 2);
}

// Sizes around the block boundaries, deflated and stored: every reader takes
// the blocks joined as one stream with the right CRC and size.
TEST(ZipThreads, EveryReaderAcceptsDataCutIntoBlocks) {
  TempFolder tmp;
  struct Case {
    const char* name;
    std::size_t size;
    bool compressible;
  };
  const Case cases[] = {
      {"one-block.txt", kBlock, true},
      {"block-and-a-byte.txt", kBlock + 1, true},
      {"two-blocks.txt", 2 * kBlock, true},
      {"many.txt", 9 * kBlock + 4321, true},
      {"noise.bin", 5 * kBlock + 3, false},
      {"stored.zip", 3 * kBlock + 5, false},
      {"empty.txt", 0, true},
  };
  const std::string root = tmp / "blocks";
  ASSERT_TRUE(make_folder(root));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_file(root + "/" + c.name, pattern(c.size, static_cast<std::uint32_t>(c.size), c.compressible)));
    const std::string archive = tmp / c.name + std::string(".single.zip");
    ASSERT_EQ(archive_with_threads(root + "/" + c.name, archive, 2), 1);
    const Archive a = checked_archive(archive);
    ASSERT_EQ(a.members.size(), 1u);
    EXPECT_EQ(a.members[0].content_size, c.size);
    expect_readers_accept(archive, root);
  }
}

// Blocks join wherever the one before ends within its last byte: files of
// text cut differently, so that the joins fall on many bit positions, all
// read back whole by every reader.
TEST(ZipThreads, BlocksJoinWhereverTheOneBeforeEnds) {
  TempFolder tmp;
  const std::string root = tmp / "joins";
  ASSERT_TRUE(make_folder(root));
  for (std::uint32_t seed = 1; seed <= 16; ++seed) {
    ASSERT_TRUE(write_file(root + "/" + numbered("text", static_cast<int>(seed)),
                           pattern(2 * kBlock + seed * 7, 100 + seed, true)));
  }
  const std::string archive = tmp / "joins.zip";
  ASSERT_EQ(archive_with_threads(root, archive, 2), 1);
  const Archive a = checked_archive(archive);
  EXPECT_EQ(a.members.size(), 16u);
  expect_readers_accept(archive, root);
}

// Data that does not compress is written as stored blocks inside the entry's
// deflated stream: hardly bigger than itself (5 bytes for each 64 KiB, where
// zlib deflating noise adds about 40 for each 128 KiB), the same for any number of
// threads, and taken by every reader where stored and deflated blocks take
// turns.
TEST(ZipThreads, DataThatDoesNotCompressIsStoredWithinTheStream) {
  TempFolder tmp;
  const std::string noise = pattern(5 * kBlock + 3, 31, false);
  const std::string text = pattern(kBlock, 32, true);
  const struct {
    const char* name;
    std::string data;
    bool shrinks;
  } files[] = {
      {"noise.dat", noise, false},
      {"turns.dat", noise.substr(0, kBlock) + text + noise.substr(kBlock, kBlock / 2) + text.substr(0, 1000), true},
      {"text-then-noise.dat", text.substr(0, 3000) + noise.substr(0, kBlock - 3000) + text, true},
      {"short-noise.dat", noise.substr(0, 3000), false},
  };
  const std::string root = tmp / "media";
  ASSERT_TRUE(make_folder(root));
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(write_file(root + "/" + f.name, f.data));
    std::optional<std::string> one;
    for (unsigned threads : {1u, 2u, 8u}) {
      const std::string archive = tmp / f.name + numbered(".t", static_cast<int>(threads)) + ".zip";
      ASSERT_EQ(archive_with_threads(root + "/" + f.name, archive, threads), 1);
      if (one) {
        EXPECT_TRUE(read_file(archive) == one) << threads << " threads";
        continue;
      }
      one = read_file(archive);
      const Archive a = checked_archive(archive);
      ASSERT_EQ(a.members.size(), 1u);
      const Header& h = a.members[0].central;
      EXPECT_EQ(h.method, 8) << "deflated, its blocks stored within the stream";
      EXPECT_EQ(a.members[0].content_size, f.data.size());
      const std::size_t blocks = (f.data.size() + kBlock - 1) / kBlock;
      if (f.shrinks) {
        EXPECT_LT(h.compressed, f.data.size());
      } else {
        const std::size_t stored_blocks = (f.data.size() + 65534) / 65535 + blocks;
        EXPECT_LE(h.compressed, f.data.size() + 5 * stored_blocks);
      }
      expect_readers_accept(archive, root);
    }
    ASSERT_EQ(std::remove((root + "/" + f.name).c_str()), 0);
  }
}

TEST(ZipThreads, TheBytesAndEntriesAreFollowedToTheEnd) {
  TempFolder tmp;
  const std::string root = make_tree(tmp);
  std::uint64_t bytes = 0;
  long long files = 0, folders = 0;
  for (const Member& m : read_zip([&] {
                           EXPECT_EQ(zip_compress(root, tmp / "plain.zip"), 1);
                           return tmp / "plain.zip";
                         }())
                             .members) {
    bytes += m.content_size;
    (m.central.name.back() == '/' ? folders : files) += 1;
  }
  WriteControl control;
  ASSERT_EQ(zip_compress(root, tmp / "followed.zip", {}, &control), 1);
  EXPECT_TRUE(control.measured);
  EXPECT_EQ(control.bytes_total, bytes);
  EXPECT_EQ(control.bytes_done, bytes);
  EXPECT_EQ(control.entries_total, static_cast<std::uint64_t>(files + folders));
  EXPECT_EQ(control.entries_done, control.entries_total.load());

  WriteControl single;
  ASSERT_EQ(zip_compress(root + "/big.txt", tmp / "single.zip", {}, &single), 1);
  EXPECT_EQ(single.bytes_total, 700000u);
  EXPECT_EQ(single.bytes_done, 700000u);
  EXPECT_EQ(single.entries_done, 1u);
}

// A stop asked for from another thread while a large file is compressed,
// and one asked for before the start: result 0, nothing left behind.
TEST(ZipThreads, AStopFromAnotherThreadEndsTheArchiveAndLeavesNothing) {
  TempFolder tmp;
  const std::string file = tmp / "large.txt";
  ASSERT_TRUE(write_file(file, pattern(400 * kBlock, 23, true)));
  ASSERT_TRUE(make_folder(tmp / "out"));
  WriteControl control;
  control.threads = 2;
  std::thread stopper([&control] {
    while (control.bytes_done.load() == 0) std::this_thread::yield();
    control.cancel = true;
  });
  EXPECT_EQ(zip_compress(file, tmp / "out/large.zip", {}, &control), 0);
  stopper.join();
  EXPECT_LT(control.bytes_done.load(), control.bytes_total.load());
  expect_nothing_left(tmp / "out", tmp / "out/large.zip");

  WriteControl stopped;
  stopped.cancel = true;
  EXPECT_EQ(zip_compress(make_tree(tmp), tmp / "out/tree.zip", {}, &stopped), 0);
  expect_nothing_left(tmp / "out", tmp / "out/tree.zip");
}

}  // namespace
