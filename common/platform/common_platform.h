// What both programs share on the platform's side: the ANSI spelling of a text compared with
// its wide one, to choose which command line an argument is taken from.
#pragma once

#include <stddef.h>

#include "common_logic.h"

// from argument_spelling.cpp
// text from the ANSI code page in wide characters, exactly: false when it holds a sequence
// that is not the code page's, or when it does not fit into size characters.
bool WidenAnsi(const char *text, wchar_t *wide, size_t size);
// ChooseArgumentWay over the argument as the ANSI command line gives it (nullptr: none, or
// refused for its length) and as the wide one gives it (nullptr: none). An ANSI argument of
// more than 259 characters counts as one that would not convert: the wide one is taken.
ArgumentWay ArgumentWayOf(const char *ansi, const wchar_t *wide);
