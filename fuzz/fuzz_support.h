// What the fuzz targets share: heap copies of the input that are exactly as long as it, output
// buffers that show a missing terminator, and checks that end the run with the failed condition.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Ends the run; libFuzzer reports it as a crash and saves the input that led here.
[[noreturn]] inline void FuzzCheckFailed(const char *condition, const char *file, int line) {
    fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    abort();
}
#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? static_cast<void>(0) : FuzzCheckFailed(#condition, __FILE__, __LINE__))

// The input as a C string in a heap block of exactly size + 1 bytes, the NUL being the last:
// a read past the string's end leaves the block, which AddressSanitizer reports.
inline char *CopyAsString(const uint8_t *data, size_t size) {
    char *text = static_cast<char *>(malloc(size + 1));
    memcpy(text, data, size);
    text[size] = '\0';
    return text;
}

// size bytes of data in a heap block of exactly that size.
inline unsigned char *CopyBytes(const uint8_t *data, size_t size) {
    unsigned char *block = static_cast<unsigned char *>(malloc(size));
    if (size != 0)
        memcpy(block, data, size);
    return block;
}

// An output buffer of exactly size bytes, every byte set to one that is never a terminator,
// so that an output left unterminated, or a byte written where none should be, shows.
constexpr unsigned char UnwrittenByte = 0xA5;
inline char *UnwrittenBuffer(size_t size) {
    char *buffer = static_cast<char *>(malloc(size));
    memset(buffer, UnwrittenByte, size);
    return buffer;
}
inline bool IsUnwritten(const char *buffer, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(buffer[i]) != UnwrittenByte)
            return false;
    return true;
}

// Whether text has its NUL within its first size bytes.
inline bool TerminatedWithin(const char *text, size_t size) {
    return memchr(text, '\0', size) != nullptr;
}

// The working folder that a program's drive and directory name, into out (size bytes): the two
// put together, without the directory's last "\" unless only the drive is before it ("C:\").
// Returns its length.
inline size_t ExpectedWorkingFolder(const char *drive, const char *directory, char *out,
                                    size_t size) {
    snprintf(out, size, "%s%s", drive, directory);
    size_t length = strlen(out);
    const size_t rootLength = drive[0] != '\0' ? strlen(drive) + 1 : 0;
    if (length > rootLength && out[length - 1] == '\\')
        out[--length] = '\0';
    return length;
}
