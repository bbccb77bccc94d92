#pragma once
// File helpers for tests: byte-string paths on both platforms (the ANSI code
// page on Windows, UTF-8 on Linux), real folders under the system's temp.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"

namespace tamsel::test {

// A fresh folder under the temp folder, removed with all it holds at the end.
class TempFolder {
 public:
  // Who besides its owner may write in it: tests that run a program as
  // another user (65534) need a folder that user can write into, like /tmp
  // (on Windows every folder under the temp folder is the user's anyway).
  enum class Others { none, may_write };
  explicit TempFolder(Others others = Others::none);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const Text& path() const { return path_; }
  // The path of a name inside the folder (name may hold separators).
  Text operator/(const Text& name) const;

 private:
  Text path_;
};

bool write_file(const Text& path, const Text& bytes);
// The system's code for the last failed call on this thread (errno,
// GetLastError()), for the message of a failed check.
unsigned long last_error();
std::optional<Text> read_file(const Text& path);
bool make_folder(const Text& path);  // one level
bool exists(const Text& path);       // file or folder
bool is_dir(const Text& path);
bool remove_tree(const Text& path);
// Names in the folder, sorted bytewise, without "." and "..".
std::vector<Text> list_folder(const Text& path);
bool set_read_only(const Text& path);
// Sets the last-write time to a Unix instant.
bool set_modified(const Text& path, std::int64_t unix_seconds);
#ifndef _WIN32
// Whether bytes are well-formed UTF-8, as the C library's converter sees it.
bool is_valid_utf8(const Text& bytes);
#endif

}  // namespace tamsel::test
