/*
 * Builds a path inside a TempFolder by joining its path and a name.
 */
#include "support/fs.h"

namespace tamsel::test {

Text TempFolder::operator/(const Text& name) const { return join_path(path_, name); }

}  // namespace tamsel::test
