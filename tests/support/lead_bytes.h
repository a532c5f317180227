// Lead-byte tests of two code pages, for splitting text as they do on a system of any code
// page: 1252, which has none, and 932 (Shift-JIS), whose lead bytes are 0x81-0x9F and
// 0xE0-0xFC. Header only: the Windows tests and the host fuzzers share it.
#pragma once

inline bool NoLeadBytes(unsigned char) {
    return false;
}

inline bool ShiftJisLeadBytes(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
