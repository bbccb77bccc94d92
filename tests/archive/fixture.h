#pragma once
// Trees of the archive tests, laid out in real folders; these throw where a
// tree cannot be laid out, so a broken fixture fails the test at once.
#include <string>

namespace ziptest {

// 5000 small files with long names: their entries fit in 1 MiB, the
// archive with its central directory does not.
void make_many_small_files(const std::string& root);

#ifndef _WIN32
// A folder whose every level holds two links, "a" and "b", to the next level,
// with one file at the bottom: no cycle, yet 2^depth paths through the links.
void make_link_levels(const std::string& root, int depth);
#endif

}  // namespace ziptest
