// Checks of a shipped program file: what kind of program it is, what it imports, its version,
// its hardening marks.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

typedef std::vector<unsigned char> Block;

Block ReadWholeFile(const char *path);       // empty when the file cannot be read
uint32_t U16(const Block &b, size_t offset); // little-endian, 0 past the end
uint32_t U32(const Block &b, size_t offset);

// PE32 for i386, a program in the GUI subsystem whose imports are system DLLs only.
void ExpectGuiProgramImportingOnlySystemDlls(const char *path);
// The project's version (program_version.h) with German (Germany) text in code page 1252, a
// description, the names and the provider's company, copyright and product (those of
// program_version.h, or of ISP_EXPECT_COMPANY_NAME, _COPYRIGHT and _PRODUCT_NAME when set),
// these compared in UTF-16 as the file holds them, whatever the code page.
void ExpectProjectVersionInGerman(const char *path, const char *internalName);
// Marked for the loader's hardening: ASLR (dynamic base, relocations kept), DEP (NX
// compatible), no SEH handlers, and aware of terminal server sessions.
void ExpectHardenedProgramFile(const char *path);
