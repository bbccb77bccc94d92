#pragma once
// Real files in a temporary folder for the archive tests.
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"

namespace ziptest {

using tamsel::join_path;

#ifdef _WIN32
inline constexpr char kSep = '\\';
#else
inline constexpr char kSep = '/';
#endif

// A fresh folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + kSep + name; }

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
void make_folder(const std::string& path);
bool exists(const std::string& path);
// Names in the folder, sorted bytewise.
std::vector<std::string> names_in(const std::string& folder);
void remove_tree(const std::string& path);
void set_read_only(const std::string& path);
// Sets the last-write time to a Unix instant.
void set_modified(const std::string& path, std::int64_t unix_seconds);
// 5000 small files with long names: their entries fit in 1 MiB, the
// archive with its central directory does not.
void make_many_small_files(const std::string& root);

#ifndef _WIN32
// A folder whose every level holds two links, "a" and "b", to the next level,
// with one file at the bottom: no cycle, yet 2^depth paths through the links.
void make_link_levels(const std::string& root, int depth);
#endif

}  // namespace ziptest
