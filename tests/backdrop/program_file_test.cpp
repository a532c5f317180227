// backdrop.exe as a file: a 32-bit GUI program that imports only system DLLs, carries the
// built-in picture as German bitmap 101 and a version; and the picture's generator still
// writes exactly the committed bitmap.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "resource_ids.h"

namespace {

typedef std::vector<unsigned char> Block;

constexpr char BackdropExe[] = BACKDROP_EXE_PATH;
constexpr char CommittedPicture[] = BACKDROP_BMP_PATH;
constexpr char PictureGenerator[] = MAKE_PICTURE_PATH;

constexpr size_t BitmapFileHeaderSize = 14;
constexpr size_t PackedPictureSize = 787496;
constexpr WORD GermanGermany = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
static_assert(GermanGermany == 1031, "German (Germany)");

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

TEST(BackdropFile, IsA32BitGuiProgramImportingOnlySystemDlls) {
    PeImage pe;
    pe.bytes = ReadWholeFile(BackdropExe);
    ASSERT_GT(pe.bytes.size(), 0x40u) << BackdropExe;
    pe.header = U32(pe.bytes, 0x3C);
    pe.optional = pe.header + 24;
    ASSERT_EQ(U32(pe.bytes, pe.header), 0x00004550u) << "PE signature";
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

// backdrop.exe loaded as a data file, for its resources.
class BackdropResources : public testing::Test {
  protected:
    void SetUp() override {
        module = LoadLibraryExA(BackdropExe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << BackdropExe;
    }
    void TearDown() override {
        if (module != nullptr)
            FreeLibrary(module);
    }
    HMODULE module = nullptr;
};

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<uintptr_t> *>(names)->push_back(reinterpret_cast<uintptr_t>(name));
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD> *>(languages)->push_back(language);
    return TRUE;
}

TEST_F(BackdropResources, HoldOneBitmapNumbered101InGerman) {
    std::vector<uintptr_t> names;
    EnumResourceNamesA(module, RT_BITMAP, CollectName, reinterpret_cast<LONG_PTR>(&names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], static_cast<uintptr_t>(BackdropPictureId));
    EXPECT_EQ(BackdropPictureId, 101);

    std::vector<WORD> languages;
    EnumResourceLanguagesA(module, RT_BITMAP, MAKEINTRESOURCEA(BackdropPictureId), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0], GermanGermany);
}

TEST_F(BackdropResources, PictureIsTheCommittedBitmapWithoutItsFileHeader) {
    HRSRC found =
        FindResourceExA(module, RT_BITMAP, MAKEINTRESOURCEA(BackdropPictureId), GermanGermany);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(SizeofResource(module, found), PackedPictureSize);
    const unsigned char *data =
        static_cast<const unsigned char *>(LockResource(LoadResource(module, found)));
    ASSERT_NE(data, nullptr);
    const Block picture(data, data + PackedPictureSize);

    const Block file = ReadWholeFile(CommittedPicture);
    ASSERT_EQ(file.size(), BitmapFileHeaderSize + PackedPictureSize) << CommittedPicture;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), file.size()) << "file size";
    EXPECT_EQ(U32(file, 10), BitmapFileHeaderSize + 40 + 1024) << "offset of the pixels";
    EXPECT_TRUE(picture == Block(file.begin() + BitmapFileHeaderSize, file.end()));

    const struct {
        const char *field;
        size_t offset, size;
        uint32_t value;
    } header[] = {
        {"header size", 0, 4, 40},
        {"width", 4, 4, 1024},
        {"height", 8, 4, 768},
        {"planes", 12, 2, 1},
        {"bit count", 14, 2, 8},
        {"compression", 16, 4, BI_RGB},
        {"image size", 20, 4, 786432},
        {"horizontal resolution", 24, 4, 0},
        {"vertical resolution", 28, 4, 0},
        {"colours used", 32, 4, 0},
        {"colours important", 36, 4, 0},
    };
    for (const auto &f : header)
        EXPECT_EQ(f.size == 2 ? U16(picture, f.offset) : U32(picture, f.offset), f.value)
            << f.field;

    // The even 3-3-2 spread: 255 k / 7 rounded for red and green, 85 k for blue.
    const int levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    for (int k = 0; k < 8; ++k)
        ASSERT_EQ(levels[k], (2 * 255 * k + 7) / 14) << "255 * " << k << " / 7, rounded";
    for (int i = 0; i < 256; ++i) {
        const unsigned char *quad = &picture[40 + 4 * static_cast<size_t>(i)];
        SCOPED_TRACE(testing::Message() << "colour " << i);
        EXPECT_EQ(quad[0], 85 * (i % 4)) << "blue";
        EXPECT_EQ(quad[1], levels[(i / 4) % 8]) << "green";
        EXPECT_EQ(quad[2], levels[i / 32]) << "red";
        EXPECT_EQ(quad[3], 0) << "reserved";
    }
}

std::string QueryVersionText(const Block &info, const char *name) {
    const std::string path = std::string("\\StringFileInfo\\040704E4\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || value == nullptr)
        return std::string();
    return std::string(static_cast<const char *>(value));
}

TEST(BackdropFile, CarriesVersion1000InGerman) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(BackdropExe, &ignored);
    ASSERT_GT(size, 0u);
    Block info(size);
    ASSERT_TRUE(GetFileVersionInfoA(BackdropExe, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void **>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], GermanGermany);
    EXPECT_EQ(translation[1], 1252);

    EXPECT_FALSE(QueryVersionText(info, "FileDescription").empty());
    EXPECT_EQ(QueryVersionText(info, "FileVersion"), "1.0.0.0");
    EXPECT_EQ(QueryVersionText(info, "ProductVersion"), "1.0.0.0");
    EXPECT_EQ(QueryVersionText(info, "InternalName"), "backdrop");
    EXPECT_EQ(QueryVersionText(info, "OriginalFilename"), "backdrop.exe");
}

TEST(BackdropPicture, GeneratorWritesExactlyTheCommittedBitmap) {
    char folder[MAX_PATH];
    char output[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "bmp", 0, output), 0u);

    char commandLine[2 * MAX_PATH + 8];
    snprintf(commandLine, sizeof commandLine, "\"%s\" \"%s\"", PictureGenerator, output);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION generator;
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &generator))
        << commandLine;
    const DWORD waited = WaitForSingleObject(generator.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(generator.hProcess, &exitCode);
    CloseHandle(generator.hThread);
    CloseHandle(generator.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 0u);

    const Block made = ReadWholeFile(output);
    DeleteFileA(output);
    const Block committed = ReadWholeFile(CommittedPicture);
    ASSERT_EQ(made.size(), committed.size());
    size_t differing = 0;
    for (size_t i = 0; i < made.size(); ++i)
        differing += made[i] != committed[i];
    EXPECT_EQ(differing, 0u) << "bytes differ; rebuild backdrop.bmp as make_picture.cpp says";
}

} // namespace
