#pragma once
// The folders backups are written into (the custom base folder and each
// backup folder), opened once and checked before anything is written in
// them: a folder that another user planted, or that others could fill or
// swap, is never used, and what a backup writes lands in the folder that was
// checked even when its name is swapped meanwhile. Holding a folder also
// clears it of the temporaries that killed runs of the program left there.
#include <memory>

#include "base/text.h"

namespace tamsel {

// The permissions for group and others that a dropped item gives (the Unix
// bits 077). A backup of it, and a folder made for that backup, gives them no
// more; on Windows, where a new file takes its folder's access, all of them.
using SharedAccess = unsigned;
SharedAccess shared_access_of(const Text& item);

enum class FolderHold { held, refused, failed };

class HeldFolder {
 public:
  HeldFolder();
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // Opens the folder at path, first creating it when nothing is there (one
  // level on Linux, where a missing level may be a stick's mount point; on
  // Windows with the folders above it, as the shell's copy makes them), with
  // no access for group and others beyond shared (its x follows its r).
  // refused: what is there is no folder, or is a link, or belongs to another
  // user (root excepted), or others may write in it without the sticky bit,
  // or it is append-only (where nothing staged could ever be renamed or
  // removed). failed: it could not be made or opened.
  FolderHold hold(const Text& path, SharedAccess shared);

  // The path to write through: a name joined to it reaches the held folder
  // itself (on Linux through the open handle), whatever is at its name now.
  const Text& path() const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  Text path_;
};

// Gives a finished backup written privately the access the dropped item
// gives group and others (never more than the umask allows).
bool share_like_item(const Text& backup, SharedAccess shared);

}  // namespace tamsel
