#pragma once
// Trees of the archive tests, laid out in real folders; these throw where a
// tree cannot be laid out, so a broken fixture fails the test at once.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ziptest {

// 5000 small files with long names: their entries fit in 1 MiB, the
// archive with its central directory does not.
void make_many_small_files(const std::string& root);

#ifndef _WIN32
// n bytes from a seeded generator: letters, spaces and line ends, or any
// byte at all.
std::string pattern(std::size_t n, std::uint32_t seed, bool compressible);

// Nested and empty folders, empty and incompressible files, stored suffixes
// in any case (one of several blocks), hidden and read-only files,
// multi-byte names and a name that is not UTF-8, sizes around the writer's
// buffer and block boundaries: 23 entries.
void build_fixture(const std::string& root);

// A folder whose every level holds two links, "a" and "b", to the next level,
// with one file at the bottom: no cycle, yet 2^depth paths through the links.
void make_link_levels(const std::string& root, int depth);
#endif

}  // namespace ziptest
