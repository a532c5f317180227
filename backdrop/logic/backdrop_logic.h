// backdrop's logic over plain data, by the file that defines it: no platform calls.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The first word of the command line lives in a buffer of this size: 255 characters and the NUL.
constexpr size_t WordBufferSize = 256;
constexpr size_t WordMaxLength = WordBufferSize - 1;

// from dib.cpp: measurements of a packed bitmap (header, colour table, pixels in one block)
// Whether bitmap is a picture that the painter can place wholly within its block of blockSize
// bytes: a header of the platform's forms, its colour table, every byte of the pixel array
// that its width, height, bit count and compression describe, and a colour profile it names.
// Reads nothing outside the block. A picture that does not fit is no picture.
bool DibFitsInBlock(const unsigned char *bitmap, size_t blockSize);
// The first byte of the pixel array, or nullptr when the bitmap does not fit its block.
const unsigned char *DibPixelData(const unsigned char *bitmap, size_t blockSize);
// Where the pixel array starts, counted from the block's start, behind the header and colour
// table: 64 bits, which no field's value wraps. Reads only the header.
uint64_t DibPixelOffset(const unsigned char *bitmap);
// The measurements below read only the header.
uint16_t DibColorCount(const unsigned char *bitmap);   // colour-table entries a palette is made of
uint16_t DibSourceWidth(const unsigned char *bitmap);  // low 16 bits of the width
uint16_t DibSourceHeight(const unsigned char *bitmap); // low 16 bits of the height
// Entries of the palette made from bitmap (the copied colour table, or 256 spread colours for
// a 24-bit picture without one); 0 when it gets none: no bitmap, a header not exactly 40 bytes.
uint16_t DibPaletteEntryCount(const unsigned char *bitmap);
// Writes DibPaletteEntryCount(bitmap) entries of red, green, blue and flags 0 to entries.
void FillDibPaletteEntries(const unsigned char *bitmap, unsigned char *entries);

// from command_word.cpp
// Copies the tail's first word (after leading blanks, up to the next blank) into word
// (WordBufferSize bytes); a longer word is cut to its first 255 characters.
void FirstWord(const char *tail, char *word);
// The same from the wide command line's tail, into the same buffer: blanks are code 32 alone
// (U+3000 is none), the cut falls after 255 wide characters, and every character beyond 7-bit
// ASCII is kept as "?", which PictureIdentifier never reads as a digit, a sign or white space.
void FirstWord(const wchar_t *tail, char *word);
// The word read as a decimal integer (leading white space, optional sign, digits; 0 without
// digits), kept as its low 16 bits.
uint16_t PictureIdentifier(const char *word);
