// Paths compared as the platform names a file, and paths put into test messages.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The path as the platform names the file it reaches: full ("." and ".." taken out, "/" read
// as "\"), and every part that exists in its long form, so that a short (8.3) spelling and
// the long one give the same name.
std::wstring PlatformNameOf(const std::wstring &path);
// Whether two spellings reach the same file: their platform names equal, letters compared
// without case as the file system compares them. The failure names both, in UTF-8.
testing::AssertionResult SamePath(const std::wstring &a, const std::wstring &b);
// The same for a path in the ANSI code page or in UTF-8 (as a helper program notes it).
testing::AssertionResult SamePathAnsi(const std::string &ansi, const std::wstring &b);
testing::AssertionResult SamePathUtf8(const std::string &utf8, const std::wstring &b);

// Text for a test message (SCOPED_TRACE, <<), which GoogleTest writes unchanged into its
// UTF-8 XML: a path in wide characters, or in the ANSI code page's bytes, as UTF-8.
std::string Utf8(const std::wstring &text);
std::string Utf8OfAnsi(const std::string &ansi);
