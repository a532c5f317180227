// The platform's own judgement of the release's signatures: WinVerifyTrust with the generic
// Authenticode policy (WINTRUST_ACTION_GENERIC_VERIFY_V2) on each program file of a signed
// build, on its unsigned copies, and on a signed copy with one byte of its code changed.
//   signature_trust_check.exe TREE   (TREE: a signed build's folder, holding bin\ and unsigned\;
//                                     a relative path is taken from the current folder)
// Under Wine, WinVerifyTrust checks the signature's digest against the file but accepts a
// chain whose root no one trusts, as the throwaway certificate's is; the chain is checked on
// the host by osslsigncode verify -CAfile. On Windows the signed programs are accepted only
// once the throwaway certificate is trusted, so this check belongs to the host's suite.
#include <gtest/gtest.h>
#include <windows.h>

#include <softpub.h>
#include <wintrust.h>

#include <stdio.h>
#include <string>

namespace {

std::string Tree; // from the command line

const char *const Programs[] = {"acctapply.exe", "backdrop.exe"};

// WinVerifyTrust's answer for the file at path, with no user interface and no revocation
// check (which would go to the network).
LONG TrustOf(const std::string &path) {
    wchar_t widePath[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH) == 0)
        return static_cast<LONG>(GetLastError());
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = widePath;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG trust = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    return trust;
}

// The file offset of a byte in the middle of the program's first code section; 0 if the
// file is no PE image with one.
DWORD CodeByteOffset(const std::string &file) {
    if (file.size() < sizeof(IMAGE_DOS_HEADER))
        return 0;
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(file.data());
    const size_t ntAt = static_cast<size_t>(dos->e_lfanew);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || ntAt + sizeof(IMAGE_NT_HEADERS32) > file.size())
        return 0;
    const IMAGE_NT_HEADERS32 *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(file.data() + ntAt);
    const size_t sectionsAt =
        ntAt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        const size_t at = sectionsAt + i * sizeof(IMAGE_SECTION_HEADER);
        if (at + sizeof(IMAGE_SECTION_HEADER) > file.size())
            return 0;
        const IMAGE_SECTION_HEADER *section =
            reinterpret_cast<const IMAGE_SECTION_HEADER *>(file.data() + at);
        if ((section->Characteristics & IMAGE_SCN_CNT_CODE) && section->SizeOfRawData > 0)
            return section->PointerToRawData + section->SizeOfRawData / 2;
    }
    return 0;
}

std::string ReadAll(const std::string &path) {
    std::string bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    fclose(f);
    return bytes;
}

bool WriteAll(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && written;
}

// A signed program, an unsigned one, each as built.
TEST(SignatureTrust, SignedProgramsAreAcceptedAndUnsignedOnesAreNotSigned) {
    struct Case {
        const char *folder;
        LONG expected;
    } const cases[] = {{"bin", ERROR_SUCCESS}, {"unsigned", TRUST_E_NOSIGNATURE}};
    for (const Case &c : cases) {
        for (const char *program : Programs) {
            const std::string path = Tree + "\\" + c.folder + "\\" + program;
            ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
            EXPECT_EQ(TrustOf(path), c.expected) << path;
        }
    }
}

// One byte of the code changed after signing: the digest no longer matches.
TEST(SignatureTrust, SignedProgramWithOneCodeByteChangedIsRefused) {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    for (const char *program : Programs) {
        const std::string signedPath = Tree + "\\bin\\" + program;
        std::string bytes = ReadAll(signedPath);
        const DWORD offset = CodeByteOffset(bytes);
        ASSERT_NE(offset, 0u) << "no code section in " << signedPath;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
        const std::string changed = std::string(temp) + "changed-" + program;
        ASSERT_TRUE(WriteAll(changed, bytes)) << changed;
        EXPECT_EQ(TrustOf(changed), TRUST_E_BAD_DIGEST) << program;
        DeleteFileA(changed.c_str());
    }
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fputs("usage: signature_trust_check.exe TREE (a signed build's folder)\n", stderr);
        return 2;
    }
    // Relative to the current folder (the tree, as CTest starts it there).
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(argv[1], MAX_PATH, full, nullptr);
    Tree = length > 0 && length < MAX_PATH ? std::string(full, length) : std::string(argv[1]);
    return RUN_ALL_TESTS();
}
