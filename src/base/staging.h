#pragma once
// Every backup is written under a temporary name beside its final one and
// gets its dated name only when it is complete and on stable storage, and
// without ever replacing anything: a crash, a kill or a power cut leaves no
// half-written backup under a backup's name, and nothing that exists at a
// backup's name (another program's backup, a planted link) is overwritten.
#include <functional>

#include <cstdint>
#include <optional>

#include "base/text.h"

namespace tamsel {

// The n-th name a backup may take, from 1 on; empty when there is no n-th.
using NameChoice = std::function<Text(int n)>;

// The temporary place of one backup while it is written.
class StagedBackup {
 public:
  // Chooses a name beside final_path that nothing holds yet and that no
  // backup can ever be named: hidden, marked partial and this process's
  // (".report.txt.partial-4711"). Nothing is created here; the writer
  // creates path() exclusively and removes what it made when it fails.
  explicit StagedBackup(const Text& final_path);
  ~StagedBackup();
  StagedBackup(const StagedBackup&) = delete;
  StagedBackup& operator=(const StagedBackup&) = delete;

  // Empty when no such name can be formed (an unusable final path).
  const Text& path() const { return path_; }

  // Gives the complete backup at path() the first of names(1), names(2), ...
  // that nothing holds, and makes that name durable. The name it was given;
  // empty when it could not be given one, and then the backup is removed.
  Text publish(const NameChoice& names);
  Text publish(const Text& final_path);

 private:
  Text path_;
};

// Removes the temporaries of the backups being written now, for a program
// that has to end at once (its display went away): what it leaves behind is
// only what it had finished.
void remove_temporaries_under_way();

// True for a name that StagedBackup gives its temporaries
// (".report.txt.partial-4711", ".report.txt.partial-4711-2").
bool is_temporary_name(const Text& name);

// What the platform provides (staging_posix.cpp, staging_win32.cpp).

// True when anything (file, folder, link, even a dangling one) is at path.
bool entry_exists(const Text& path);

enum class RenameResult { renamed, taken, failed };
// Renames from to to when nothing is at to; never replaces what is there.
RenameResult rename_without_replacing(const Text& from, const Text& to);

// The bytes the user may still write in the folder's file system; nothing
// when it does not say.
std::optional<std::uint64_t> free_bytes(const Text& folder);

// Puts the folder's entries on stable storage; true also where the file
// system has no way to do that for folders.
bool flush_folder(const Text& folder);

// Removes a file, or a folder with everything in it, never following a link.
bool remove_entry(const Text& path);

// The running process's id, which keeps its temporary names apart from
// those of other running copies of the program.
unsigned long process_id();

}  // namespace tamsel
