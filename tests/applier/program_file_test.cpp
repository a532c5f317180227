// acctapply.exe as a file: a 32-bit GUI program that imports only system DLLs, carries the
// loader's hardening marks and the project's version.
#include <gtest/gtest.h>

#include "program_file.h"

namespace {

constexpr char AcctapplyExe[] = ACCTAPPLY_EXE_PATH;

TEST(AcctapplyFile, IsA32BitGuiProgramImportingOnlySystemDlls) {
    ExpectGuiProgramImportingOnlySystemDlls(AcctapplyExe);
}

TEST(AcctapplyFile, IsMarkedForAslrDepNoSehAndTerminalServers) {
    ExpectHardenedProgramFile(AcctapplyExe);
}

TEST(AcctapplyFile, CarriesTheProjectVersionInGerman) {
    ExpectProjectVersionInGerman(AcctapplyExe, "acctapply");
}

} // namespace
