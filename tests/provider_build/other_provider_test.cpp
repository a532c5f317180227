// Another provider's release, configured with its own texts and artwork and built by
// build_other_provider in a tree of its own: its acctapply writes that provider's start page
// and addresses, and its backdrop carries the artwork fixture, converted into the fixed
// colours, and shows it on the screen. The programs are the ones in the folder that
// ISP_TOOLS_BIN names; the texts, the converted PNG and the converted JPEG are named by
// ISP_EXPECT_MAIL_DOMAIN, ISP_EXPECT_START_PAGE, ISP_EXPECT_PICTURE and ISP_ARTWORK_FROM_JPEG,
// the version resources' texts (which the file tests read back) by ISP_EXPECT_COMPANY_NAME,
// ISP_EXPECT_COPYRIGHT and ISP_EXPECT_PRODUCT_NAME.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <string>

#include "applier_run.h"
#include "code_page.h"
#include "kit_paths.h"
#include "picture_332.h"
#include "resource_ids.h"
#include "screen_support.h"

namespace {

const std::string OtherMailDomain = ExpectedText("ISP_EXPECT_MAIL_DOMAIN", "");
const std::string OtherStartPage = ExpectedText("ISP_EXPECT_START_PAGE", "");
// What the build made of artwork.png, and the converter of artwork.jpg.
const std::wstring ArtworkFromPng = PathNamedBy(L"ISP_EXPECT_PICTURE");
const std::wstring ArtworkFromJpeg = PathNamedBy(L"ISP_ARTWORK_FROM_JPEG");

// The other provider's program, or a failure naming where it was looked for.
std::string OtherProgram(const wchar_t *name) {
    std::string path;
    EXPECT_TRUE(FindProgramUnderTestA(name, &path));
    return path;
}

// The domain is the longest one the configure step takes.
TEST(OtherProvider, IsToldWhatToExpect) {
    EXPECT_EQ(OtherMailDomain.size(), 190u) << "ISP_EXPECT_MAIL_DOMAIN: the longest mail domain";
    EXPECT_FALSE(OtherStartPage.empty()) << "ISP_EXPECT_START_PAGE";
    EXPECT_FALSE(ArtworkFromPng.empty()) << "ISP_EXPECT_PICTURE";
    EXPECT_FALSE(ArtworkFromJpeg.empty()) << "ISP_ARTWORK_FROM_JPEG";
}

// The version resources' texts as the platform reads them back, in UTF-16.
std::wstring VersionText(const std::string &program, const wchar_t *name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &ignored);
    std::string info(size, '\0');
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704E4\\") + name;
    if (size == 0 || !GetFileVersionInfoA(program.c_str(), 0, size, &info[0]) ||
        !VerQueryValueW(info.data(), path.c_str(), &value, &length) || value == nullptr)
        return L"(none)";
    return static_cast<const wchar_t *>(value);
}

// Both programs carry the provider's company, copyright and product, texts beyond any one
// code page: the company and the product of the longest length taken (100 UTF-16 units),
// the copyright of the shortest (one character).
TEST(OtherProvider, VersionResourcesCarryItsCompanyCopyrightAndProduct) {
    const struct {
        const wchar_t *name, *variable;
        size_t length;
    } texts[] = {{L"CompanyName", L"ISP_EXPECT_COMPANY_NAME", 100},
                 {L"LegalCopyright", L"ISP_EXPECT_COPYRIGHT", 1},
                 {L"ProductName", L"ISP_EXPECT_PRODUCT_NAME", 100}};
    for (const wchar_t *name : {L"acctapply.exe", L"backdrop.exe"}) {
        const std::string program = OtherProgram(name);
        for (const auto &text : texts) {
            SCOPED_TRACE(program + ", " + Narrow(text.name));
            const std::wstring expected = ExpectedWideText(text.variable, L"");
            EXPECT_EQ(expected.size(), text.length) << Narrow(text.variable);
            const std::wstring found = VersionText(program, text.name);
            EXPECT_TRUE(found == expected)
                << "\"" << Narrow(found) << "\", expected \"" << Narrow(expected) << "\"";
        }
    }
}

// The file header, the picture's header and its colour table: what comes before the pixels.
constexpr size_t BytesBeforePixels = BitmapFileHeaderBytes + PictureHeaderBytes + PictureTableBytes;
constexpr WORD GermanGermany = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

const char StartPageKey[] = "Software\\Microsoft\\Internet Explorer\\Main";

std::string Stored(const std::string &text) {
    return text + '\0';
}

TEST(OtherProvider, AcctapplyWritesItsStartPageAndAddresses) {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Account Manager");
    RegDeleteKeyValueA(HKEY_CURRENT_USER, StartPageKey, "Start Page");
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    Layout layout = MakeLayout(true);

    // A user name of 64 characters, the longest local part of an address, still gets one:
    // with this domain it is exactly 255 characters long.
    const std::string users[] = {"max.muster", std::string(64, 'u')};
    const std::string account = layout.root + "\\account.txt";
    WriteFileBytes(account, "username=" + users[0] + "\nusername=" + users[1] + "\n");
    RunResult run = RunApplier(layout, account);
    RemoveLayout(layout);

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(users[i]);
        const std::string address = users[i] + "@" + OtherMailDomain;
        const Snapshot &atBox = run.boxes[i].atBox;
        EXPECT_EQ(atBox.identity[3].data, Stored(address)) << IdentityNames[3];
        EXPECT_EQ(atBox.identity[5].data, Stored(address)) << IdentityNames[5];
    }
    EXPECT_EQ((users[1] + "@" + OtherMailDomain).size(), 255u);
    EXPECT_EQ(ReadRegValue(StartPageKey, "Start Page").data, Stored(OtherStartPage));
}

// A converted picture, as its file and its indexes.
struct Converted {
    std::string file;
    const unsigned char *pixels; // bottom row first, as stored; nullptr for a file of another size
};

Converted ReadConverted(const std::wstring &path) {
    Converted converted{ReadFileBytes(path), nullptr};
    if (converted.file.size() == PictureFileBytes)
        converted.pixels =
            reinterpret_cast<const unsigned char *>(converted.file.data()) + BytesBeforePixels;
    return converted;
}

int IndexAt(const Converted &converted, int x, int y) { // y from the top
    return converted.pixels[(PictureHeight - 1 - y) * PictureWidth + x];
}

// The red level of a table entry.
int RedOf(int index) {
    return RedGreenLevels[index / 32];
}

// The fixture (see fixtures/make_fixtures) in picture coordinates: a field of one colour,
// with a margin where the scaling filter blends it with its neighbours left out.
struct Field {
    const char *name;
    int left, top, right, bottom;
    int index;
};
const Field Fields[] = {
    {"red", 40, 0, 216, 216, 7 * 32},
    {"green", 296, 0, 472, 216, 7 * 4},
    {"blue", 552, 0, 728, 216, 3},
    {"violet (146, 73, 170)", 808, 0, 984, 216, 4 * 32 + 2 * 4 + 2},
    {"transparent white, over black", 40, 296, 472, 344, 0},
    {"opaque white", 552, 296, PictureWidth, 344, 255},
};

struct Source {
    const std::wstring &path;
    double fieldShare;    // the least share of a field's pixels on its entry
    double gradientLimit; // how far a column's mean red may lie from the picture's red
    bool gradientPureRed; // no pixel of the gradient has green or blue
};
const Source Sources[] = {
    {ArtworkFromPng, 1.0, 2.0, true},
    {ArtworkFromJpeg, 0.95, 3.0, false}, // JPEG's small errors are dithered too
};

// The header and the colour table are the lake's, byte for byte, file header included.
TEST(OtherProvider, ConvertedArtworkHasTheHeaderAndTableOfThePicture) {
    std::string lakeFile;
    ASSERT_ANSI_PATH(FindFixtureA(L"backdrop.bmp", &lakeFile));
    const std::string lake = ReadFileBytes(lakeFile);
    ASSERT_EQ(lake.size(), PictureFileBytes) << lakeFile;
    for (const Source &source : Sources) {
        SCOPED_TRACE(source.path);
        const Converted converted = ReadConverted(source.path);
        ASSERT_EQ(converted.file.size(), PictureFileBytes);
        EXPECT_EQ(converted.file.substr(0, BytesBeforePixels), lake.substr(0, BytesBeforePixels));
    }
}

TEST(OtherProvider, ConvertedArtworkPutsFlatFieldsOnTheirTableEntry) {
    for (const Source &source : Sources) {
        const Converted converted = ReadConverted(source.path);
        ASSERT_NE(converted.pixels, nullptr) << source.path;
        for (const Field &field : Fields) {
            SCOPED_TRACE(testing::Message() << source.path << ", " << field.name);
            int on = 0, all = 0;
            for (int y = field.top; y < field.bottom; ++y)
                for (int x = field.left; x < field.right; ++x, ++all)
                    on += IndexAt(converted, x, y) == field.index;
            EXPECT_GE(on, source.fieldShare * all) << on << " of " << all;
        }
    }
}

// The bottom band: red rising evenly across the fixture's 64 columns, each 16 wide here.
// Dithered, every 16 columns average to the red wanted there, mixing the two levels around
// it; the nearest level alone would miss by up to half a step (18).
TEST(OtherProvider, ConvertedArtworkDithersAGradient) {
    for (const Source &source : Sources) {
        const Converted converted = ReadConverted(source.path);
        ASSERT_NE(converted.pixels, nullptr) << source.path;
        for (int column = 0; column < 64; ++column) {
            SCOPED_TRACE(testing::Message() << source.path << ", fixture column " << column);
            const int wanted = (column * 255 + 31) / 63;
            int sum = 0, count = 0, otherChannels = 0, farOff = 0;
            for (int y = 424; y < PictureHeight; ++y)
                for (int x = column * 16; x < column * 16 + 16; ++x, ++count) {
                    const int index = IndexAt(converted, x, y);
                    sum += RedOf(index);
                    otherChannels += (index % 32) != 0;
                    farOff += abs(RedOf(index) - wanted) > 37; // beyond the levels next to it
                }
            EXPECT_NEAR(static_cast<double>(sum) / count, wanted, source.gradientLimit);
            EXPECT_EQ(farOff, 0);
            if (source.gradientPureRed) {
                EXPECT_EQ(otherChannels, 0);
            }
        }
    }
}

// backdrop.exe's bitmap 101, or nullptr.
const unsigned char *PictureOf(HMODULE module, DWORD *size) {
    HRSRC found =
        FindResourceExA(module, RT_BITMAP, MAKEINTRESOURCEA(BackdropPictureId), GermanGermany);
    if (found == nullptr)
        return nullptr;
    *size = SizeofResource(module, found);
    return static_cast<const unsigned char *>(LockResource(LoadResource(module, found)));
}

TEST(OtherProvider, BackdropCarriesTheConvertedArtwork) {
    const std::string backdrop = OtherProgram(L"backdrop.exe");
    HMODULE module = LoadLibraryExA(backdrop.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << backdrop;
    DWORD size = 0;
    const unsigned char *picture = PictureOf(module, &size);
    ASSERT_NE(picture, nullptr);
    const std::string converted = ReadFileBytes(ArtworkFromPng);
    ASSERT_EQ(size, converted.size() - BitmapFileHeaderBytes);
    EXPECT_EQ(memcmp(picture, converted.data() + BitmapFileHeaderBytes, size), 0);
    FreeLibrary(module);
}

// On an 800 x 600 screen: the stretched artwork, and in each field's middle its colour.
void ShowAndCheck(const char *desktop, void *) {
    const std::string other = OtherProgram(L"backdrop.exe");
    const unsigned char *picture = BuiltInPicture(other.c_str());
    ASSERT_NE(picture, nullptr) << other;
    Pixels expected;
    ASSERT_TRUE(ExpectedStretch(picture, 800, 600, &expected));

    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartProgram(other.c_str(), "101", desktop, &backdrop));
    HWND window = WaitForWindowOfProcess(backdrop.dwProcessId, "TavrinClass", "Tavrin", 15000);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, 5000));
        Pixels seen;
        char why[160];
        EXPECT_TRUE(WaitForScreen(expected, 800, 600, 5000, &seen, why, sizeof why))
            << "the stretched artwork: " << why;

        const struct {
            const char *name;
            int x, y;
            uint32_t colour;
        } middles[] = {
            {"red", 100, 84, 0xFF0000},          {"green", 300, 84, 0x00FF00},
            {"blue", 500, 84, 0x0000FF},         {"violet", 700, 84, 0x9249AA},
            {"transparent", 200, 250, 0x000000}, {"white", 600, 250, 0xFFFFFF},
        };
        if (seen.size() == expected.size()) { // the screen was read
            for (const auto &middle : middles)
                EXPECT_EQ(seen[static_cast<size_t>(middle.y) * 800 + static_cast<size_t>(middle.x)],
                          middle.colour)
                    << middle.name;
        }
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, 5000, &exitCode));
}

TEST(OtherProvider, BackdropShowsTheArtwork) {
    const char *whyNot = nullptr;
    if (!DesktopsOfAnySize(&whyNot))
        GTEST_SKIP() << whyNot;
    ASSERT_TRUE(RunOnDesktop(800, 600, ShowAndCheck, nullptr));
}

} // namespace
