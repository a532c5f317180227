#include <gtest/gtest.h>
#include "applier.h"
namespace {
bool NoLeadBytes(unsigned char) { return false; }
TEST(PathSplit, Basic) {
    ProgramPath p;
    SplitProgramPath("C:\\isp\\app\\acctapply.exe", &p, NoLeadBytes);
    EXPECT_STREQ(p.drive, "C:");
    EXPECT_STREQ(p.directory, "\\isp\\app\\");
}
}
