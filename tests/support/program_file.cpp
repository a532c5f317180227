// Checks of a shipped program file, read as bytes and through the platform's version calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <string>

#include "code_page.h"
#include "kit_paths.h"
#include "program_file.h"
#include "path_text.h"
#include "program_version.h"

namespace {

constexpr WORD GermanGermany = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

} // namespace
Block ReadWholeFile(const char *path) {
    Block bytes;
    FILE *file = fopen(path, "rb");
    if (file == nullptr)
        return bytes;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    return bytes;
}

uint32_t U16(const Block &b, size_t offset) {
    return offset + 2 <= b.size() ? static_cast<uint32_t>(b[offset] | b[offset + 1] << 8) : 0;
}
uint32_t U32(const Block &b, size_t offset) {
    return U16(b, offset) | U16(b, offset + 2) << 16;
}

namespace {

// The parts of a PE image's headers that say what kind of program it is and what it imports.
struct PeImage {
    Block bytes;
    size_t header = 0;   // offset of "PE\0\0"
    size_t optional = 0; // offset of the optional header
};

constexpr size_t DataDirectoriesOffset = 96; // in a PE32 optional header
constexpr size_t ImportDirectory = 1;
constexpr size_t DelayImportDirectory = 13;

// File offset of a relative virtual address, or 0 when no section holds it.
size_t FileOffset(const PeImage &pe, uint32_t rva) {
    const size_t sections = pe.optional + U16(pe.bytes, pe.header + 20);
    for (uint32_t i = 0; i < U16(pe.bytes, pe.header + 6); ++i) {
        const size_t s = sections + 40 * i;
        const uint32_t start = U32(pe.bytes, s + 12), size = U32(pe.bytes, s + 16);
        if (rva >= start && rva < start + size)
            return U32(pe.bytes, s + 20) + (rva - start);
    }
    return 0;
}

std::vector<std::string> ImportedDlls(const PeImage &pe) {
    std::vector<std::string> names;
    size_t descriptor =
        FileOffset(pe, U32(pe.bytes, pe.optional + DataDirectoriesOffset + 8 * ImportDirectory));
    for (; descriptor != 0 && descriptor + 20 <= pe.bytes.size(); descriptor += 20) {
        const uint32_t nameRva = U32(pe.bytes, descriptor + 12);
        if (nameRva == 0)
            break; // the all-zero descriptor ends the list
        std::string name;
        for (size_t at = FileOffset(pe, nameRva); at != 0 && at < pe.bytes.size() && pe.bytes[at];
             ++at)
            name += static_cast<char>(pe.bytes[at]);
        names.push_back(name);
    }
    return names;
}

// Reads the file and finds its PE and optional headers.
testing::AssertionResult ReadPeImage(const char *path, PeImage *pe) {
    pe->bytes = ReadWholeFile(path);
    if (pe->bytes.size() <= 0x40u)
        return testing::AssertionFailure()
               << Utf8OfAnsi(path) << ": " << pe->bytes.size() << " bytes";
    pe->header = U32(pe->bytes, 0x3C);
    pe->optional = pe->header + 24;
    if (U32(pe->bytes, pe->header) != 0x00004550u)
        return testing::AssertionFailure() << Utf8OfAnsi(path) << ": no PE signature";
    return testing::AssertionSuccess();
}

std::string QueryVersionText(const Block &info, const char *name) {
    const std::string path = std::string("\\StringFileInfo\\040704E4\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || value == nullptr)
        return std::string();
    return std::string(static_cast<const char *>(value));
}

// A text of the version resource as it stands there, in UTF-16, whatever the code page.
std::wstring QueryWideVersionText(const Block &info, const wchar_t *name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704E4\\") + name;
    void *value = nullptr;
    UINT length = 0; // in characters, with the terminator
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || value == nullptr)
        return L"(none)";
    const wchar_t *text = static_cast<const wchar_t *>(value);
    return std::wstring(text, length > 0 && text[length - 1] == L'\0' ? length - 1 : length);
}

// A provider's text, as expected and as found, compared unit for unit and shown in UTF-8.
void ExpectProviderText(const Block &info, const wchar_t *name, const wchar_t *variable,
                        const wchar_t *builtIn) {
    const std::wstring expected = ExpectedWideText(variable, builtIn);
    const std::wstring found = QueryWideVersionText(info, name);
    EXPECT_TRUE(found == expected)
        << Narrow(name) << ": \"" << Narrow(found) << "\", expected \"" << Narrow(expected)
        << "\" (" << Narrow(variable) << " or this build's)";
}

} // namespace

void ExpectGuiProgramImportingOnlySystemDlls(const char *path) {
    PeImage pe;
    ASSERT_TRUE(ReadPeImage(path, &pe));
    EXPECT_EQ(U16(pe.bytes, pe.header + 4), 0x014Cu) << "machine: i386";
    EXPECT_EQ(U16(pe.bytes, pe.header + 22) & IMAGE_FILE_DLL, 0u) << "a program, not a DLL";
    EXPECT_EQ(U16(pe.bytes, pe.optional), 0x010Bu) << "PE32";
    EXPECT_EQ(U16(pe.bytes, pe.optional + 68), static_cast<uint32_t>(IMAGE_SUBSYSTEM_WINDOWS_GUI));

    const char *const systemDlls[] = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "ADVAPI32.dll",
                                      "msvcrt.dll"};
    const std::vector<std::string> imports = ImportedDlls(pe);
    EXPECT_FALSE(imports.empty());
    for (const std::string &dll : imports) {
        bool isSystem = false;
        for (const char *system : systemDlls)
            isSystem = isSystem || _stricmp(dll.c_str(), system) == 0;
        EXPECT_TRUE(isSystem) << "imports " << dll;
    }
    EXPECT_EQ(U32(pe.bytes, pe.optional + DataDirectoriesOffset + 8 * DelayImportDirectory), 0u)
        << "no delay-loaded DLLs";
}

void ExpectProjectVersionInGerman(const char *path, const char *internalName) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    Block info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    const DWORD versionMS = ProgramVersionMajor << 16 | ProgramVersionMinor;
    const DWORD versionLS = ProgramVersionPatch << 16 | ProgramVersionTweak;
    EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
    EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, versionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void **>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], GermanGermany);
    EXPECT_EQ(translation[1], 1252);

    EXPECT_FALSE(QueryVersionText(info, "FileDescription").empty());
    char versionText[32];
    snprintf(versionText, sizeof versionText, "%d.%d.%d.%d", ProgramVersionMajor,
             ProgramVersionMinor, ProgramVersionPatch, ProgramVersionTweak);
    EXPECT_STREQ(versionText, ProgramVersionText);
    EXPECT_EQ(QueryVersionText(info, "FileVersion"), versionText);
    EXPECT_EQ(QueryVersionText(info, "ProductVersion"), versionText);
    EXPECT_EQ(QueryVersionText(info, "InternalName"), internalName);
    EXPECT_EQ(QueryVersionText(info, "OriginalFilename"), (std::string(internalName) + ".exe"));
    // The provider's texts, those this test program was built beside unless told others,
    // read in UTF-16: the ANSI call would give look-alikes or "?" for what the code page
    // cannot spell.
    ExpectProviderText(info, L"CompanyName", L"ISP_EXPECT_COMPANY_NAME", ProgramCompanyName);
    ExpectProviderText(info, L"LegalCopyright", L"ISP_EXPECT_COPYRIGHT", ProgramCopyright);
    ExpectProviderText(info, L"ProductName", L"ISP_EXPECT_PRODUCT_NAME", ProgramProductName);
}

namespace {

constexpr size_t DllCharacteristicsOffset = 70; // in a PE32 optional header
constexpr size_t BaseRelocationDirectory = 5;
constexpr size_t LoadConfigDirectory = 10;
constexpr size_t SafeSehCountOffset = 68; // SEHandlerCount in a 32-bit load configuration

} // namespace

void ExpectHardenedProgramFile(const char *path) {
    PeImage pe;
    ASSERT_TRUE(ReadPeImage(path, &pe));

    const uint32_t marks = U16(pe.bytes, pe.optional + DllCharacteristicsOffset);
    const struct {
        const char *name;
        uint32_t bit;
    } wanted[] = {
        {"dynamic base (ASLR)", IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE},
        {"NX compatible (DEP)", IMAGE_DLLCHARACTERISTICS_NX_COMPAT},
        {"no SEH handlers", IMAGE_DLLCHARACTERISTICS_NO_SEH},
        {"terminal server aware", IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE},
    };
    for (const auto &mark : wanted)
        EXPECT_NE(marks & mark.bit, 0u) << mark.name;

    // A dynamic base means nothing if the image cannot be moved.
    EXPECT_EQ(U16(pe.bytes, pe.header + 22) & IMAGE_FILE_RELOCS_STRIPPED, 0u) << "relocations kept";
    const size_t relocations = pe.optional + DataDirectoriesOffset + 8 * BaseRelocationDirectory;
    EXPECT_NE(FileOffset(pe, U32(pe.bytes, relocations)), 0u) << "a relocation table";
    EXPECT_GT(U32(pe.bytes, relocations + 4), 0u) << "a relocation table";

    // A load configuration, if there is one, must not list SEH handlers either.
    const size_t config = pe.optional + DataDirectoriesOffset + 8 * LoadConfigDirectory;
    const size_t configAt = FileOffset(pe, U32(pe.bytes, config));
    if (configAt != 0 && U32(pe.bytes, configAt) >= SafeSehCountOffset + 4) {
        EXPECT_EQ(U32(pe.bytes, configAt + SafeSehCountOffset), 0u) << "SEH handler count";
    }
}
