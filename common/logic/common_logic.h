// What both programs share, logic over plain data without platform calls: the command-line
// tail of a program, what follows the program's own name.
#pragma once

// The tail of commandLine, as a suffix of it: the program's name is skipped (when the line
// begins with a double quote, up to and including the closing quote, else up to the first
// character of code 32 or less), then every character of code 1 to 32. Codes are compared as
// unsigned, so the bytes of a name in any code page are never taken for blanks. An empty tail
// is the line's terminating NUL; a null line gives a null tail. The wide form applies the same
// rule to the wide command line.
const char *CommandLineTail(const char *commandLine);
const wchar_t *CommandLineTail(const wchar_t *commandLine);
