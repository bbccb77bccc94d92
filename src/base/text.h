#pragma once
// Texts are byte strings in the platform's multi-byte encoding: the ANSI code
// page on Windows, UTF-8 on Linux. Lengths count bytes; positions are 1-based.
#include <cstddef>
#include <string>

// kSeparator, kLineBreak: the platform's (base/platform_<platform>.h).
#include TAMSEL_PLATFORM_HEADER

namespace tamsel {

using Text = std::string;

// Number of bytes of the well-formed UTF-8 sequence (shortest form, no
// surrogate, nothing above U+10FFFF) that begins at byte index i of text; 0
// when none begins there.
std::size_t utf8_sequence_length(const Text& text, std::size_t i);

// Number of bytes of the character that begins at byte index i (0-based) of
// text: at least 1 and never past the end. Windows asks the active code page
// for lead bytes; Linux reads one UTF-8 sequence (a malformed byte is one).
std::size_t char_length(const Text& text, std::size_t i);

// True when the text begins, at byte index i, with the platform's full-width
// space (0xA1 0xA1 in code page 936, U+3000 in UTF-8); n receives its length.
bool full_width_space_at(const Text& text, std::size_t i, std::size_t& n);

// Whether the last character of the text (never the second byte of one) is
// the separator.
bool ends_in_separator(const Text& text);

// The key under which the file system tells paths apart: Windows folds the
// ASCII letters (names that differ in case only are one), Linux keeps the
// bytes.
Text name_key(const Text& path);

// Whether a path without trailing separators names a drive (C:) or a
// network share (\\server, \\server\share); never on Linux.
bool is_volume_root(const Text& path);

// The longest name of one file or folder that the file systems take, in
// bytes (ext4, exFAT and NTFS count at most 255 characters, which are never
// more than their bytes here).
inline constexpr std::size_t kLongestName = 255;

// The text cut at a character boundary to at most limit bytes.
Text cut_to_length(const Text& text, std::size_t limit);

// A path the system can take whole: not empty and without a NUL byte. The
// system reads a path up to its first NUL, so a path holding one would stand
// for a shorter path, another file; such a path names nothing here.
bool is_usable_path(const Text& path);

// True when the path names one entry exactly as the platform's file functions
// reach it. On Windows not so for a wildcard (a '?' stands where a dropped
// name held what the code page cannot) or an element that ends in a space or
// a dot (which the ANSI functions trim, reaching another entry or none); on
// Linux every path.
bool reaches_exactly(const Text& path);

// The path of name inside folder: one separator between them, none added
// when folder ends in one; an empty side gives the other.
Text join_path(const Text& folder, const Text& name);

// The folder that holds the path's last element (trailing separators left
// out): the root for an element at the root, "." for a bare name.
Text parent_folder(const Text& path);
// The last element of the path, trailing separators left aside: the name of
// the file or folder it names ("report.txt" of "D:\\docs\\report.txt"); the
// whole path when it holds no separator.
Text last_element(const Text& path);

int last_position(const Text& text, const Text& pattern);
Text take_middle(const Text& text, int start, int count);
Text take_right(const Text& text, int count);
Text trim_spaces(const Text& text);

}  // namespace tamsel
