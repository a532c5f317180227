// What the packed-bitmap targets share: how many header bytes a measurement may read, and the
// input laid out twice, as the header alone and as the whole block, each in a heap block of
// exactly its size.
#pragma once

#include "backdrop_logic.h"

#include "fuzz_support.h"

constexpr uint32_t CoreHeaderSize = 12;
// Every header of the newer form holds its size, width, height, planes and bit count.
constexpr uint32_t ShortestInfoHeaderSize = 16;
// The newer form carries the colours-used field (offset 32) from this size on.
constexpr uint32_t ColorsUsedPresentSize = 36;
constexpr uint32_t InfoHeaderSize = 40;

inline uint16_t ReadU16(const uint8_t *p, size_t offset) {
    return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8));
}
inline uint32_t ReadU32(const uint8_t *p, size_t offset) {
    return ReadU16(p, offset) | (static_cast<uint32_t>(ReadU16(p, offset + 2)) << 16);
}

// The header bytes that a measurement of the bitmap may read: the older form's 12; a newer
// form's header size, but at least the 16 bytes that every newer header has. 0 when the input
// is too short to hold them.
inline size_t DibHeaderBytes(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    const uint32_t headerSize = ReadU32(data, 0);
    size_t bytes = headerSize;
    if (headerSize != CoreHeaderSize && headerSize < ShortestInfoHeaderSize)
        bytes = ShortestInfoHeaderSize;
    return bytes <= size ? bytes : 0;
}

struct DibInput {
    uint32_t headerSize;
    bool isCore;
    unsigned char *header; // the header bytes alone: a read behind them leaves the block
    unsigned char *whole;  // the whole input
    size_t size;           // of the whole input
};

// false when the input is too short for the header that its form has.
inline bool TakeDibInput(const uint8_t *data, size_t size, DibInput *input) {
    const size_t headerBytes = DibHeaderBytes(data, size);
    if (headerBytes == 0)
        return false;
    input->headerSize = ReadU32(data, 0);
    input->isCore = input->headerSize == CoreHeaderSize;
    input->header = CopyBytes(data, headerBytes);
    input->whole = CopyBytes(data, size);
    input->size = size;
    return true;
}

inline void FreeDibInput(DibInput *input) {
    free(input->header);
    free(input->whole);
}

inline uint16_t DibBitCount(const DibInput &input) {
    return ReadU16(input.whole, input.isCore ? 10 : 14);
}

// The number of colour-table entries that the bit count alone gives.
inline bool IsBitCountEntryCount(uint32_t count) {
    return count == 0 || count == 2 || count == 16 || count == 256;
}
