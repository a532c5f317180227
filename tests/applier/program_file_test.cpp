// acctapply.exe as a file: a 32-bit GUI program that imports only system DLLs, carries the
// loader's hardening marks and the project's version.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>
#include <string>

#include "kit_paths.h"
#include "manifest.h"
#include "path_text.h"
#include "program_file.h"

namespace {

// The program under test, and the committed manifest that it must carry.
class AcctapplyFile : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_ANSI_PATH(FindProgramUnderTestA(L"acctapply.exe", &program));
        ASSERT_ANSI_PATH(FindFixtureA(L"acctapply.manifest", &manifest));
    }
    std::string program, manifest;
};

// The file at path made anew with these bytes; false when it cannot be made.
bool WriteWholeFile(const char *path, const std::string &bytes) {
    FILE *file = fopen(path, "wb");
    if (file == nullptr)
        return false;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return true;
}

TEST_F(AcctapplyFile, IsA32BitGuiProgramImportingOnlySystemDlls) {
    ExpectGuiProgramImportingOnlySystemDlls(program.c_str());
}

TEST_F(AcctapplyFile, IsMarkedForAslrDepNoSehAndTerminalServers) {
    ExpectHardenedProgramFile(program.c_str());
}

TEST_F(AcctapplyFile, CarriesTheProjectVersionInGerman) {
    ExpectProjectVersionInGerman(program.c_str(), "acctapply");
}

TEST_F(AcctapplyFile, CarriesTheCommittedManifest) {
    ExpectOneManifestResource(program.c_str(), manifest.c_str());
}

TEST_F(AcctapplyFile, ManifestDeclaresInvokerSystemsDpiAndCommonControls6) {
    ExpectManifestDeclarations(program.c_str(), true);
}

// Wine starts a program whatever its manifest holds, so the checks stand in for Windows'
// refusal to start one whose manifest is not well-formed: the manifest parser behind the
// activation context must turn such manifests down, and where it lets damage pass (text
// before the XML declaration), the strict XML parser must not.
TEST(ManifestParser, RefusesDamagedManifests) {
    std::string manifest;
    ASSERT_ANSI_PATH(FindFixtureA(L"acctapply.manifest", &manifest));
    const Block committed = ReadWholeFile(manifest.c_str());
    ASSERT_FALSE(committed.empty());
    const std::string good(committed.begin(), committed.end());
    const struct {
        const char *what, *find, *replace;
    } damages[] = {
        {"closing root tag missing", "</assembly>", ""},
        {"attribute quote missing", "level=\"asInvoker\"", "level=\"asInvoker"},
        {"element closed with another name", "</trustInfo>", "</trustinfo>"},
        {"unclosed empty element", "<requestedExecutionLevel level=\"asInvoker\"/>",
         "<requestedExecutionLevel level=\"asInvoker\">"},
        {"second root element", "</assembly>", "</assembly><assembly/>"},
        {"text before the XML declaration", "<?xml", "x<?xml"},
    };
    std::string folder;
    char path[MAX_PATH];
    ASSERT_ANSI_PATH(AnsiTempFolder(&folder));
    // Its own name: the same cases run at once against another tree's programs.
    snprintf(path, sizeof path, "%sdamaged-%lu.manifest", folder.c_str(), GetCurrentProcessId());

    unsigned long error = 1;
    std::string reason;
    ASSERT_TRUE(WriteWholeFile(path, good)) << Utf8OfAnsi(path);
    EXPECT_TRUE(ManifestFileParses(path, &error)) << "the committed manifest, error " << error;
    EXPECT_TRUE(IsWellFormedXml(path, &reason)) << "the committed manifest: " << reason;

    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string damaged = good;
        const size_t at = damaged.find(damage.find);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, strlen(damage.find), damage.replace);
        ASSERT_TRUE(WriteWholeFile(path, damaged)) << Utf8OfAnsi(path);
        const bool refused = !ManifestFileParses(path, &error) || !IsWellFormedXml(path, &reason);
        EXPECT_TRUE(refused);
    }
    DeleteFileA(path);
}

} // namespace
