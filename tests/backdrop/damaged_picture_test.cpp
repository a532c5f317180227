// backdrop.exe with pictures whose numbers would place a part of them outside their own
// resource: a copy of the program with such bitmaps added shows black for them, as for a
// missing picture, and still shows its own picture 101. Runs on the screen the test runs on.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kit_paths.h"
#include "screen_support.h"

namespace {

constexpr char BackdropClass[] = "TavrinClass";
constexpr char BackdropTitle[] = "Tavrin";
constexpr WORD BuiltInId = 101;
constexpr WORD German = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD ExitTimeoutMs = 5000;

typedef std::vector<unsigned char> Block;

// The built-in picture's resource, its bytes as the program file holds them.
testing::AssertionResult ReadBuiltInPicture(const std::wstring &program, Block *picture) {
    HMODULE file = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (file == nullptr)
        return testing::AssertionFailure() << "cannot load the program file as data";
    HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(BuiltInId), RT_BITMAP);
    const unsigned char *bytes =
        found != nullptr
            ? static_cast<const unsigned char *>(LockResource(LoadResource(file, found)))
            : nullptr;
    if (bytes != nullptr)
        picture->assign(bytes, bytes + SizeofResource(file, found));
    FreeLibrary(file);
    if (bytes == nullptr)
        return testing::AssertionFailure() << "no bitmap 101";
    return testing::AssertionSuccess();
}

// A copy of the program in a folder of the test's own, removed again when the test ends.
struct ProgramCopy {
    std::wstring folder, program;
    ~ProgramCopy() {
        if (!program.empty())
            DeleteFileW(program.c_str());
        if (!folder.empty())
            RemoveDirectoryW(folder.c_str());
    }
};

testing::AssertionResult CopyProgram(const std::wstring &from, ProgramCopy *copy) {
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return testing::AssertionFailure() << "no temp folder";
    const std::wstring folder =
        std::wstring(temp) + L"damaged-picture-" + std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        return testing::AssertionFailure() << "cannot make a folder in the temp folder";
    copy->folder = folder;
    const std::wstring program = folder + L"\\backdrop.exe";
    if (!CopyFileW(from.c_str(), program.c_str(), TRUE))
        return testing::AssertionFailure() << "cannot copy backdrop.exe";
    copy->program = program;
    return testing::AssertionSuccess();
}

struct AddedPicture {
    WORD id;
    Block bytes;
};

testing::AssertionResult AddPictures(const std::wstring &program,
                                     const std::vector<AddedPicture> &pictures) {
    HANDLE update = BeginUpdateResourceW(program.c_str(), FALSE);
    if (update == nullptr)
        return testing::AssertionFailure() << "BeginUpdateResourceW fails: " << GetLastError();
    for (const AddedPicture &p : pictures) {
        if (!UpdateResourceW(update, MAKEINTRESOURCEW(2) /* RT_BITMAP */, MAKEINTRESOURCEW(p.id),
                             German, const_cast<unsigned char *>(p.bytes.data()),
                             static_cast<DWORD>(p.bytes.size()))) {
            EndUpdateResourceW(update, TRUE);
            return testing::AssertionFailure() << "UpdateResourceW fails for " << p.id;
        }
    }
    if (!EndUpdateResourceW(update, FALSE))
        return testing::AssertionFailure() << "EndUpdateResourceW fails: " << GetLastError();
    return testing::AssertionSuccess();
}

// Starts the program with the tail on the caller's desktop and waits for the screen to show
// expected; then closes it, which ends it with 0.
void ShowsOnTheScreen(const std::string &program, const char *tail, const Pixels &expected,
                      int width, int height) {
    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartProgram(program.c_str(), tail, nullptr, &backdrop));
    HWND window =
        WaitForWindowOfProcess(backdrop.dwProcessId, BackdropClass, BackdropTitle, StartTimeoutMs);
    EXPECT_NE(window, nullptr) << "no visible window of class TavrinClass titled Tavrin";
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        Pixels seen;
        char why[160];
        EXPECT_TRUE(
            WaitForScreen(expected, width, height, PaintTimeoutMs, &seen, why, sizeof why, window))
            << why;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, ExitTimeoutMs, &exitCode))
        << "still running " << ExitTimeoutMs << " ms after WM_CLOSE";
    EXPECT_EQ(exitCode, 0u);
}

void PutU32(Block &b, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(BackdropDamagedPicture, ShowsBlackForAPictureThatDoesNotFitItsResource) {
    std::wstring program;
    ASSERT_TRUE(FindProgramUnderTest(L"backdrop.exe", &program));
    Block picture;
    ASSERT_TRUE(ReadBuiltInPicture(program, &picture));
    ASSERT_GT(picture.size(), 40u);

    // The built-in picture without its last byte: its last row runs one byte past the block.
    Block cut(picture.begin(), picture.end() - 1);
    // The whole picture, its colours-used field 2^32 - 1: a colour table of 4 (2^32 - 1)
    // bytes, which 32-bit arithmetic wraps to 2^32 - 4, putting the pixels inside the header.
    Block hugeTable = picture;
    PutU32(hugeTable, 32, 0xFFFFFFFFu);
    ProgramCopy copy;
    ASSERT_TRUE(CopyProgram(program, &copy));
    ASSERT_TRUE(AddPictures(copy.program, {{102, cut}, {103, hugeTable}}));
    std::string copied;
    ASSERT_TRUE(AnsiPathOf(copy.program, &copied));

    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    Pixels shown, black;
    ASSERT_TRUE(ExpectedStretch(picture.data(), width, height, &shown));
    ASSERT_TRUE(ExpectedStretch(nullptr, width, height, &black));
    const struct {
        const char *tail;
        const Pixels &expected;
    } cases[] = {
        {"101", shown}, // the copy's own picture is still shown
        {"102", black},
        {"103", black},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "tail " << c.tail);
        ShowsOnTheScreen(copied, c.tail, c.expected, width, height);
    }
}

} // namespace
