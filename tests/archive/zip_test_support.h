#pragma once
// Shared checks of the archive tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/fs.h"
#include "support/zip_reader.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "support/zip_readers.h"
#endif

namespace ziptest {

using tamsel::join_path;
using tamsel::test::Archive;
using tamsel::test::extra_fields;
using tamsel::test::Header;
using tamsel::test::le32;
using tamsel::test::Member;

// prefix followed by the number (built step by step: GCC 12 at -O3 warns
// wrongly about "literal" + std::string).
inline std::string numbered(const char* prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// Which build wrote an archive: the Linux tests also judge the Windows tool's.
enum class Maker { windows, linux };
#ifdef _WIN32
inline constexpr Maker kThisBuild = Maker::windows;
#else
inline constexpr Maker kThisBuild = Maker::linux;
#endif

// "Version made by": NTFS on Windows, Unix on Linux (so readers restore modes).
inline std::uint16_t made_by(Maker maker) { return maker == Maker::windows ? 0x0B17 : 0x0317; }

// The external attributes of a file member with the DOS bits dos: on Windows
// the fixed mode (a regular file, writable unless read-only), on Linux the
// file's own mode.
inline std::uint32_t file_attributes(const std::string& path, std::uint32_t dos) {
#ifdef _WIN32
  (void)path;
  return (0x8100u | ((dos & 0x01) ? 0u : 0x80u)) << 16 | dos;
#else
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return static_cast<std::uint32_t>(st.st_mode) << 16 | dos;
#endif
}

inline std::uint32_t dos_of(std::time_t t) {
  std::tm tm = *std::localtime(&t);
  std::uint32_t date = static_cast<std::uint32_t>((tm.tm_year + 1900 - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  std::uint32_t time = static_cast<std::uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

// The Unix time of the local extra field: (modified, accessed, created).
struct UnixTimes {
  std::uint32_t modified = 0, accessed = 0, created = 0;
};

// The language-encoding flag a name gets: on Linux, where names are UTF-8,
// for every name that is valid UTF-8 and not plain ASCII; never on Windows,
// where names are in the ANSI code page.
inline std::uint16_t language_flag(const std::string& name) {
#ifdef _WIN32
  (void)name;
  return 0;
#else
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii || !tamsel::test::is_valid_utf8(name) ? 0 : 0x0800;
#endif
}

// Checks the fields that every member has, local header against central
// header, and returns its local times.
inline UnixTimes check_member(const Member& m, Maker maker = kThisBuild) {
  const Header& c = m.central;
  const Header& l = m.local;
  SCOPED_TRACE(c.name);
  EXPECT_EQ(c.made_by, made_by(maker));
  EXPECT_EQ(l.needed, c.needed);
  EXPECT_EQ(c.needed, c.has_zip64 ? 45 : 20);
  EXPECT_EQ(l.flags, c.flags);
  EXPECT_EQ(l.method, c.method);
  EXPECT_EQ(l.dos_time, c.dos_time);
  EXPECT_EQ(l.dos_date, c.dos_date);
  EXPECT_EQ(l.crc, c.crc);
  EXPECT_EQ(l.compressed, c.compressed);
  EXPECT_EQ(l.uncompressed, c.uncompressed);
  EXPECT_EQ(l.name, c.name);
  EXPECT_EQ(c.comment_length, 0);
  EXPECT_EQ(c.disk, 0);
  EXPECT_EQ(c.internal, 0);
  const std::uint16_t language = language_flag(c.name);
  EXPECT_EQ(c.flags & 0x0808, language) << "no data descriptor; the language flag for UTF-8 names only";
  if (c.method == 8) {
    EXPECT_EQ(c.flags, 0x0002 | language);
  } else {
    EXPECT_EQ(c.method, 0);
    EXPECT_EQ(c.flags, language);
    EXPECT_EQ(c.compressed, c.uncompressed);
  }
  EXPECT_TRUE(m.data_ok);
  EXPECT_EQ(m.content_crc, c.crc);
  EXPECT_EQ(m.content_size, c.uncompressed);
  UnixTimes t;
  int stamps = 0;
  for (auto& [tag, data] : extra_fields(l.extra)) {
    if (tag != 0x5455) continue;
    ++stamps;
    EXPECT_EQ(data.size(), 13u);
    if (data.size() != 13) continue;
    EXPECT_EQ(data[0], 0x07);
    t = {le32(&data[1]), le32(&data[5]), le32(&data[9])};
  }
  EXPECT_EQ(stamps, 1);
  if (!l.has_zip64) {
    EXPECT_EQ(l.extra.size(), 17u);
  }
  int central_stamps = 0;
  for (auto& [tag, data] : extra_fields(c.extra)) {
    if (tag != 0x5455) continue;
    ++central_stamps;
    EXPECT_EQ(data.size(), 5u);
    if (data.size() != 5) continue;
    EXPECT_EQ(data[0], 0x07);
    EXPECT_EQ(le32(&data[1]), t.modified);
  }
  EXPECT_EQ(central_stamps, 1);
  if (!c.has_zip64) {
    EXPECT_EQ(c.extra.size(), 9u);
  }
  if (c.name.back() == '/') {
    EXPECT_EQ(c.method, 0);
    EXPECT_EQ(c.compressed, 0u);
    EXPECT_EQ(c.crc, 0u);
    if (maker == Maker::windows) {
      EXPECT_EQ(c.external, 0x41C00010u);
    } else {
      EXPECT_EQ(c.external >> 16 & 0170000, 0040000u) << "a folder's Unix mode";
      EXPECT_EQ(c.external & 0xFFFF, 0x10u);
    }
  }
  return t;
}

// After a failed archive: nothing at its path, and no temporary file beside it.
inline void expect_nothing_left(const std::string& folder, const std::string& archive) {
  EXPECT_FALSE(tamsel::test::exists(archive)) << archive;
  for (const std::string& name : tamsel::test::list_folder(folder))
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

// Reads an archive and checks every member and the directory's totals.
inline Archive checked_archive(const std::string& path, Maker maker = kThisBuild) {
  Archive a = tamsel::test::read_zip(path);
  EXPECT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.count, a.members.size());
  for (const Member& m : a.members) check_member(m, maker);
  return a;
}

#ifndef _WIN32
// Debian's independent readers all take the archive; Python's zipfile also
// compares every member with the file or folder under root it came from.
inline void expect_readers_accept(const std::string& archive, const std::string& root) {
  EXPECT_EQ(tamsel::test::unzip_problem(archive), "");
  EXPECT_EQ(tamsel::test::sevenzip_problem(archive), "");
  EXPECT_EQ(tamsel::test::bsdtar_problem(archive), "");
  EXPECT_EQ(tamsel::test::python_problem(archive, root), "");
}
#endif

}  // namespace ziptest
