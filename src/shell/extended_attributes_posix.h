#pragma once
// Extended attributes of a copied file or folder, as `cp -a` keeps them:
// user attributes, capabilities and POSIX ACLs (system.posix_acl_access and,
// on folders, system.posix_acl_default).
#include <sys/types.h>

namespace tamsel {

// Copies every extended attribute of the open source to the open copy that
// the destination and the user can set; what they cannot (no attributes on
// exFAT, trusted.* without root) is left out without failing. When the
// source's ACL cannot be kept, the group bits of mode are narrowed to what
// the ACL gave the owning group, so that the mode lets in nobody the ACL
// kept out. False on a real error (a read error, a full disk).
bool copy_extended_attributes(int source, int copy, mode_t& mode);

}  // namespace tamsel
