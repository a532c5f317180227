// CommandLineTail over any command line: the tail is a suffix of the line that begins with a
// printable byte or is empty, and what stands before it is the program's name and then only
// bytes of code 1 to 32.
#include "common_logic.h"

#include "fuzz_support.h"

namespace {

bool IsBlankOrControl(char c) {
    const unsigned char code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// Where the program's name ends: behind the closing quote of a quoted name (or at the end of an
// unclosed one), else at the first byte of code 32 or less.
size_t NameEnd(const char *line, size_t length) {
    if (line[0] == '"') {
        const char *closing = strchr(line + 1, '"');
        return closing != nullptr ? static_cast<size_t>(closing - line) + 1 : length;
    }
    size_t end = 0;
    while (static_cast<unsigned char>(line[end]) > 32)
        ++end;
    return end;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *line = CopyAsString(data, size);
    const size_t length = strlen(line);

    const char *tail = CommandLineTail(line);
    FUZZ_CHECK(tail >= line && tail <= line + length); // a suffix, never a copy or beyond
    FUZZ_CHECK(*tail == '\0' || !IsBlankOrControl(*tail));

    const size_t start = static_cast<size_t>(tail - line);
    const size_t nameEnd = NameEnd(line, length);
    FUZZ_CHECK(start >= nameEnd);
    for (size_t i = nameEnd; i < start; ++i)
        FUZZ_CHECK(IsBlankOrControl(line[i]));

    free(line);
    return 0;
}
