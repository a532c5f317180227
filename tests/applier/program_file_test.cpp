// acctapply.exe as a file: a 32-bit GUI program that imports only system DLLs, with a version.
#include <gtest/gtest.h>

#include "program_file.h"

namespace {

constexpr char AcctapplyExe[] = ACCTAPPLY_EXE_PATH;

TEST(AcctapplyFile, IsA32BitGuiProgramImportingOnlySystemDlls) {
    ExpectGuiProgramImportingOnlySystemDlls(AcctapplyExe);
}

TEST(AcctapplyFile, CarriesVersion1000InGerman) {
    ExpectVersion1000InGerman(AcctapplyExe, "acctapply");
}

} // namespace
