// Paths past the 259 characters that Windows' programs take by default: the runner's own file
// calls reach them in their "\\?\" form, and a path that a program would have to take is
// named as too long, never left to a failure with another reason.
#pragma once

#include <string>

// The longest path that a program started without long-path support can be given or use.
constexpr size_t LongestPlainPath = 259;

// The "\\?\" form of a full path ("C:\..." or "\\server\share\..."), which the wide file calls
// take at any length; any other path as it is. The path must be full and plain (no "." or
// ".." parts, no "/"), as GetFullPathNameW gives it: the "\\?\" form takes it literally.
std::wstring LongForm(const std::wstring &fullPath);
