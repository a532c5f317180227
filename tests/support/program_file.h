// Checks of a shipped program file: what kind of program it is, what it imports, its version.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

typedef std::vector<unsigned char> Block;

Block ReadWholeFile(const char *path);
uint32_t U16(const Block &b, size_t offset); // little-endian, 0 past the end
uint32_t U32(const Block &b, size_t offset);

// PE32 for i386, a program in the GUI subsystem whose imports are system DLLs only.
void ExpectGuiProgramImportingOnlySystemDlls(const char *path);
// Version 1.0.0.0 with German (Germany) text in code page 1252, a description and the names.
void ExpectVersion1000InGerman(const char *path, const char *internalName);
