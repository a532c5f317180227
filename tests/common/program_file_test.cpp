// The shipped programs as files, one table over acctapply.exe and backdrop.exe: 32-bit GUI
// programs that import only system DLLs, carry the loader's hardening marks, the project's
// version in German and the committed manifest; backdrop's built-in picture as German bitmap
// 101; and the picture's generator still writes exactly the committed bitmap.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <ostream>
#include <string>
#include <vector>
#include <wchar.h>

#include "code_page.h"

#include "kit_paths.h"
#include "manifest.h"
#include "path_text.h"
#include "process_run.h"
#include "program_file.h"
#include "resource_ids.h"

namespace {

constexpr size_t BitmapFileHeaderSize = 14;
constexpr size_t PackedPictureSize = 787496;
constexpr WORD GermanGermany = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
static_assert(GermanGermany == 1031, "German (Germany)");

// What each program's file must be: its name, the committed manifest it carries, the internal
// name in its version, and whether its manifest asks for the common controls 6 (acctapply's
// box in the system's visual style; backdrop shows no box).
struct Program {
    const char *name;
    const wchar_t *file, *manifest;
    bool commonControls;
};

const Program Programs[] = {
    {"acctapply", L"acctapply.exe", L"acctapply.manifest", true},
    {"backdrop", L"backdrop.exe", L"backdrop.manifest", false},
};

// The case's program by its name in test messages.
void PrintTo(const Program &program, std::ostream *out) {
    *out << program.name;
}

// The program under test, and the committed manifest that it must carry.
class ProgramFile : public testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        ASSERT_ANSI_PATH(FindProgramUnderTestA(GetParam().file, &program));
        ASSERT_ANSI_PATH(FindFixtureA(GetParam().manifest, &manifest));
    }
    std::string program, manifest;
};

TEST_P(ProgramFile, IsA32BitGuiProgramImportingOnlySystemDlls) {
    ExpectGuiProgramImportingOnlySystemDlls(program.c_str());
}

TEST_P(ProgramFile, IsMarkedForAslrDepNoSehAndTerminalServers) {
    ExpectHardenedProgramFile(program.c_str());
}

TEST_P(ProgramFile, CarriesTheProjectVersionInGerman) {
    ExpectProjectVersionInGerman(program.c_str(), GetParam().name);
}

TEST_P(ProgramFile, CarriesTheCommittedManifest) {
    ExpectOneManifestResource(program.c_str(), manifest.c_str());
}

TEST_P(ProgramFile, ManifestDeclaresInvokerSystemsAndDpiAwareness) {
    ExpectManifestDeclarations(program.c_str(), GetParam().commonControls);
}

std::string ProgramName(const testing::TestParamInfo<Program> &run) {
    return run.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFile, testing::ValuesIn(Programs), ProgramName);

// The picture file that the build put into the program: the committed lake, or a provider's
// converted artwork; for programs of another build, the file that ISP_EXPECT_PICTURE names.
testing::AssertionResult FindBuiltInPictureFile(std::string *path) {
    const std::wstring named = PathNamedBy(L"ISP_EXPECT_PICTURE");
    if (named.empty())
        return FindFixtureA(L"built-in-picture.bmp", path);
    if (GetFileAttributesW(named.c_str()) == INVALID_FILE_ATTRIBUTES)
        return testing::AssertionFailure()
               << "not found: " << Narrow(named) << " (ISP_EXPECT_PICTURE)";
    return AnsiPathOf(named, path);
}

// backdrop.exe loaded as a data file, for its resources.
class BackdropResources : public testing::Test {
  protected:
    void SetUp() override {
        std::string program;
        ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &program));
        module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << Utf8OfAnsi(program);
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
    // The number a customer's "backdrop.exe 101" names, read from the file itself.
    EXPECT_EQ(names[0], static_cast<uintptr_t>(101));

    std::vector<WORD> languages;
    EnumResourceLanguagesA(module, RT_BITMAP, MAKEINTRESOURCEA(BackdropPictureId), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0], GermanGermany);
}

TEST_F(BackdropResources, PictureIsItsBitmapFileWithoutTheFileHeader) {
    HRSRC found =
        FindResourceExA(module, RT_BITMAP, MAKEINTRESOURCEA(BackdropPictureId), GermanGermany);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(SizeofResource(module, found), PackedPictureSize);
    const unsigned char *data =
        static_cast<const unsigned char *>(LockResource(LoadResource(module, found)));
    ASSERT_NE(data, nullptr);
    const Block picture(data, data + PackedPictureSize);

    std::string builtIn;
    ASSERT_ANSI_PATH(FindBuiltInPictureFile(&builtIn));
    const Block file = ReadWholeFile(builtIn.c_str());
    ASSERT_EQ(file.size(), BitmapFileHeaderSize + PackedPictureSize) << builtIn;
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
    for (int i = 0; i < 256; ++i) {
        const unsigned char *quad = &picture[40 + 4 * static_cast<size_t>(i)];
        SCOPED_TRACE(testing::Message() << "colour " << i);
        EXPECT_EQ(quad[0], 85 * (i % 4)) << "blue";
        EXPECT_EQ(quad[1], levels[(i / 4) % 8]) << "green";
        EXPECT_EQ(quad[2], levels[i / 32]) << "red";
        EXPECT_EQ(quad[3], 0) << "reserved";
    }
}

TEST(BackdropPicture, GeneratorWritesExactlyTheCommittedBitmap) {
    std::string generatorFile, committedPicture;
    ASSERT_ANSI_PATH(FindHelperProgramA(L"make_backdrop_picture.exe", &generatorFile));
    ASSERT_ANSI_PATH(FindFixtureA(L"backdrop.bmp", &committedPicture));
    std::string folder;
    char output[MAX_PATH];
    ASSERT_ANSI_PATH(AnsiTempFolder(&folder));
    ASSERT_NE(GetTempFileNameA(folder.c_str(), "bmp", 0, output), 0u);

    std::string commandLine = "\"" + generatorFile + "\" \"" + output + "\"";
    PROCESS_INFORMATION generator;
    ASSERT_TRUE(StartProcessA(nullptr, commandLine, nullptr, StartOptions{}, &generator))
        << Utf8OfAnsi(commandLine);
    const ProcessEnd end = WaitForProcessEnd(
        generator.hProcess, ProcessWatch{60000, 60000, nullptr, nullptr, 0, nullptr});
    CloseStarted(&generator);
    ASSERT_EQ(end.outcome, ProcessEnded);
    EXPECT_EQ(end.exitCode, 0u);

    const Block made = ReadWholeFile(output);
    DeleteFileA(output);
    const Block committed = ReadWholeFile(committedPicture.c_str());
    ASSERT_EQ(made.size(), committed.size());
    size_t differing = 0;
    for (size_t i = 0; i < made.size(); ++i)
        differing += made[i] != committed[i];
    EXPECT_EQ(differing, 0u) << "bytes differ; rebuild backdrop.bmp as make_picture.cpp says";
}

// The test programs and their helpers carry backdrop's manifest too: system DPI aware, they
// read the screen in the pixels that backdrop paints, on a scaled desktop as well.
TEST(TestPrograms, CarryTheManifestOfThePrograms) {
    std::string manifest;
    ASSERT_ANSI_PATH(FindFixtureA(L"backdrop.manifest", &manifest));
    std::wstring helper;
    ASSERT_TRUE(FindHelperProgram(L"stand_in_companion.exe", &helper));
    const std::wstring tests =
        helper.substr(0, helper.size() - wcslen(L"\\stand_in_companion.exe"));
    const std::vector<std::wstring> programs = FindFilesBelow(tests, L"*.exe");
    ASSERT_FALSE(programs.empty());
    for (const std::wstring &program : programs) {
        SCOPED_TRACE(Narrow(program));
        std::string ansi;
        ASSERT_ANSI_PATH(AnsiPathOf(program, &ansi));
        ExpectOneManifestResource(ansi.c_str(), manifest.c_str());
        ExpectManifestDeclarations(ansi.c_str(), false);
    }
}

} // namespace
