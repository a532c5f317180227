// What both programs share, logic over plain data without platform calls: the command-line
// tail of a program, what follows the program's own name, and which of the two command lines
// the argument in it is taken from.
#pragma once

// from command_tail.cpp

// The tail of commandLine, as a suffix of it: the program's name is skipped (when the line
// begins with a double quote, up to and including the closing quote, else up to the first
// character of code 32 or less), then every character of code 1 to 32. Codes are compared as
// unsigned, so the bytes of a name in any code page are never taken for blanks. An empty tail
// is the line's terminating NUL; a null line gives a null tail. The wide form applies the same
// rule to the wide command line.
const char *CommandLineTail(const char *commandLine);
const wchar_t *CommandLineTail(const wchar_t *commandLine);

// from argument_way.cpp
enum ArgumentWay {
    ArgumentByAnsi, // the ANSI command line spells the argument exactly, or there is no other
    ArgumentByWide, // it misspells it, or gives none that fits its buffer: take the wide one
    NoArgument,     // neither command line gives one that fits its buffer
};
// Which command line a program's argument comes from, as each program reads it from its tail
// (acctapply's file name, backdrop's tail): ansiGiven is false when the ANSI command line gives
// none or one too long for its buffer (a CJK name of 145 characters is 290 bytes in code page
// 932), ansiWidened is the ANSI argument converted to wide characters (nullptr when it would
// not convert, and where there is no ANSI argument), wide the same argument from the wide
// command line (nullptr when that gave none). A program path that the code page cannot spell
// changes the ANSI command line: a quoted "C:\a<U+FF02>b\backdrop.exe" comes as "C:\a"b\..." in
// code page 1252, whose quote ends the path early, and an unquoted path with U+3000 comes with
// a blank in it.
ArgumentWay ChooseArgumentWay(bool ansiGiven, const wchar_t *ansiWidened, const wchar_t *wide);
