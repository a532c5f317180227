// The program path's split into drive, directory, name and extension, and the working folder.
#include <gtest/gtest.h>

#include "applier_logic.h"
#include "lead_bytes.h"

namespace {

struct SplitCase {
    const char *path;
    LeadByteTest isLeadByte;
    const char *drive, *directory, *baseName, *extension, *workingFolder;
    const char *companion; // the companion's path beside the program; "": none is formed
};

const SplitCase SplitCases[] = {
    {"C:\\isp\\app\\acctapply.exe", NoLeadBytes, "C:", "\\isp\\app\\", "acctapply", ".exe",
     "C:\\isp\\app", "C:\\isp\\app\\brenvik.exe"},
    // The program in a drive's root: the folder is the root itself, never the bare drive, which
    // names the drive's current folder.
    {"C:\\acctapply.exe", NoLeadBytes, "C:", "\\", "acctapply", ".exe", "C:\\", "C:\\brenvik.exe"},
    {"D:/acctapply.exe", NoLeadBytes, "D:", "/", "acctapply", ".exe", "D:/", "D:/brenvik.exe"},
    // Without a drive a lone backslash still goes.
    {"\\acctapply.exe", NoLeadBytes, "", "\\", "acctapply", ".exe", "", "\\brenvik.exe"},
    // "/" ends the directory too, and a trailing "/" is kept.
    {"C:/isp/app/acctapply.exe", NoLeadBytes, "C:", "/isp/app/", "acctapply", ".exe", "C:/isp/app/",
     "C:/isp/app/brenvik.exe"},
    {"D:\\isp/app\\acctapply.exe", NoLeadBytes, "D:", "\\isp/app\\", "acctapply", ".exe",
     "D:\\isp/app", "D:\\isp/app\\brenvik.exe"},
    // Dots before the last separator belong to the directory; the last dot starts the
    // extension.
    {"C:\\my.isp\\app\\acct.apply.exe", NoLeadBytes, "C:", "\\my.isp\\app\\", "acct.apply", ".exe",
     "C:\\my.isp\\app", "C:\\my.isp\\app\\brenvik.exe"},
    {"C:\\my.isp\\acctapply", NoLeadBytes, "C:", "\\my.isp\\", "acctapply", "", "C:\\my.isp",
     "C:\\my.isp\\brenvik.exe"},
    // No drive: a UNC path keeps its leading backslashes in the directory.
    {"\\\\server\\share\\acctapply.exe", NoLeadBytes, "", "\\\\server\\share\\", "acctapply",
     ".exe", "\\\\server\\share", "\\\\server\\share\\brenvik.exe"},
    // No folder at all: no companion either, never one looked for by its bare name.
    {"acctapply.exe", NoLeadBytes, "", "", "acctapply", ".exe", "", ""},
    {"C:acctapply.exe", NoLeadBytes, "C:", "", "acctapply", ".exe", "C:", ""},
    {"", NoLeadBytes, "", "", "", "", "", ""},
    // Double-byte characters whose trail byte is 0x5C ("\") or 0x2E ("."): neither ends the
    // directory nor starts an extension.
    {"C:\\isp\\\x95\x5C\\app.exe", ShiftJisLeadBytes, "C:", "\\isp\\\x95\x5C\\", "app", ".exe",
     "C:\\isp\\\x95\x5C", "C:\\isp\\\x95\x5C\\brenvik.exe"},
    {"C:\\isp\\\x95\x5C", ShiftJisLeadBytes, "C:", "\\isp\\", "\x95\x5C", "", "C:\\isp",
     "C:\\isp\\brenvik.exe"},
    {"C:\\isp\\ab\x81\x2E", ShiftJisLeadBytes, "C:", "\\isp\\", "ab\x81\x2E", "", "C:\\isp",
     "C:\\isp\\brenvik.exe"},
    // The same bytes in a single-byte code page are separators and dots after all.
    {"C:\\isp\\\x95\x5C", NoLeadBytes, "C:", "\\isp\\\x95\\", "", "", "C:\\isp\\\x95",
     "C:\\isp\\\x95\\brenvik.exe"},
    // A lead byte at the very end has no trail byte; the walk stops there.
    {"C:\\isp\\app\x81", ShiftJisLeadBytes, "C:", "\\isp\\", "app\x81", "", "C:\\isp",
     "C:\\isp\\brenvik.exe"},
};

TEST(ProgramPath, SplitsAndFormsTheWorkingFolder) {
    for (const SplitCase &c : SplitCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.path))); // its bytes escaped
        ProgramPath parts;
        SplitProgramPath(c.path, &parts, c.isLeadByte);
        EXPECT_STREQ(parts.drive, c.drive);
        EXPECT_STREQ(parts.directory, c.directory);
        EXPECT_STREQ(parts.baseName, c.baseName);
        EXPECT_STREQ(parts.extension, c.extension);

        char companion[TextBufferSize] = "";
        EXPECT_EQ(FormCompanionPath(parts, companion), c.companion[0] != '\0');
        EXPECT_STREQ(companion, c.companion);

        char folder[TextBufferSize];
        FormWorkingFolder(&parts, folder);
        EXPECT_STREQ(folder, c.workingFolder);
    }
}

// The companion's path is refused, never cut, where folder and name exceed 255 characters.
TEST(ProgramPath, CompanionPathThatDoesNotFit) {
    const std::string fits = "C:\\" + std::string(TextMaxLength - 3 - 1 - 11, 'd') + "\\";
    const std::string tooLong = "C:\\" + std::string(TextMaxLength - 3 - 11, 'd') + "\\";
    ProgramPath parts;
    char companion[TextBufferSize];
    SplitProgramPath((fits + "a.exe").c_str(), &parts, NoLeadBytes);
    ASSERT_TRUE(FormCompanionPath(parts, companion));
    EXPECT_EQ(std::string(companion), fits + "brenvik.exe");
    EXPECT_EQ(strlen(companion), TextMaxLength);
    strcpy(companion, "untouched");
    SplitProgramPath((tooLong + "a.exe").c_str(), &parts, NoLeadBytes);
    EXPECT_FALSE(FormCompanionPath(parts, companion));
    EXPECT_STREQ(companion, "untouched");
}

TEST(ProgramPath, LongestPathFitsEveryPiece) {
    // 255 characters, the most the program path buffer holds.
    std::string path = "C:\\" + std::string(240, 'd') + "\\name.exe";
    path.resize(TextMaxLength, 'e');
    ProgramPath parts;
    SplitProgramPath(path.c_str(), &parts, NoLeadBytes);
    char folder[TextBufferSize];
    FormWorkingFolder(&parts, folder);
    EXPECT_EQ(std::string(folder), "C:\\" + std::string(240, 'd'));
    EXPECT_EQ(strlen(parts.extension), TextMaxLength - 3 - 240 - 1 - 4);
}

} // namespace
