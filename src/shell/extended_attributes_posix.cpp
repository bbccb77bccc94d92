#include "shell/extended_attributes_posix.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tamsel {

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

// Not kept by this destination or not settable by this user: no failure.
bool cannot_keep(int error) {
  return error == ENOTSUP || error == EOPNOTSUPP || error == EPERM || error == EACCES || error == ENOSYS ||
         error == EINVAL || error == ERANGE;
}

// Reads a whole attribute list or value, growing the buffer while it changes.
template <class Read>
bool read_all(std::vector<char>& out, Read read) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// The owning group's permissions in an ACL's value (Linux's xattr form: a
// 4-byte version, then entries of tag, permissions and id); -1 when none.
int owning_group_permissions(const std::vector<char>& acl) {
  constexpr std::uint16_t kGroupObject = 0x04;
  constexpr std::size_t kHeader = 4, kEntry = 8;
  for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    std::uint16_t tag, permissions;
    std::memcpy(&tag, acl.data() + at, 2);
    std::memcpy(&permissions, acl.data() + at + 2, 2);
    if (tag == kGroupObject) return permissions & 07;
  }
  return -1;
}

}  // namespace

bool copy_extended_attributes(int source, int copy, mode_t& mode) {
  std::vector<char> names;
  if (!read_all(names, [&](char* b, std::size_t n) { return flistxattr(source, b, n); })) {
    return cannot_keep(errno);
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!read_all(value, [&](char* b, std::size_t n) { return fgetxattr(source, name, b, n); })) {
      if (errno == ENODATA || cannot_keep(errno)) continue;  // gone meanwhile, or not ours to read
      return false;
    }
    if (fsetxattr(copy, name, value.data(), value.size(), 0) == 0) continue;
    if (!cannot_keep(errno)) return false;
    if (std::strcmp(name, kAccessAcl) == 0) {
      const int group = owning_group_permissions(value);
      if (group >= 0) mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | (mode & (static_cast<mode_t>(group) << 3));
    }
  }
  return true;
}

}  // namespace tamsel
