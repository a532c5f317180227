// The programs under test against the release the kit came with: bin-SHA256SUMS, beside the
// bin folder, lists each program's SHA-256 as the release does, and whether the release signs them.
#pragma once

#include <string>
#include <vector>

// Whether text is a SHA-256 digest as sha256sum writes it: 64 lower-case hexadecimal digits.
bool IsDigest(const std::string &text);

struct ListedProgram {
    std::wstring name;  // the file name in bin\, e.g. acctapply.exe
    std::string digest; // 64 lower-case hexadecimal digits
};
struct ReleaseList {
    std::vector<ListedProgram> programs;
    bool signedRelease; // the release's programs carry an Authenticode signature
};
// The "DIGEST  bin/NAME" lines and a "# signed" line; false for any other line but a comment,
// or for no program at all (the list is a file of the kit that anyone may have changed).
bool ParseReleaseList(const std::string &text, ReleaseList *list);

// True when the PE file's bytes carry an Authenticode signature: a certificate table whose
// first entry is a PKCS #7 signed-data certificate, inside the file.
bool CarriesSignature(const std::string &bytes);

// One program under test as found.
struct TestedProgram {
    std::wstring name;
    bool found;            // the file could be read
    std::string digest;    // its SHA-256
    bool carriesSignature; // see CarriesSignature
};
// "" when every listed program is there with the listed digest, and signed where the release
// is; otherwise one line per difference.
std::wstring ReleaseDifferences(const ReleaseList &list, const std::vector<TestedProgram> &tested);

// The check as a JUnit XML document (UTF-8) of one case, KitRelease.ProgramsAreTheReleases,
// with the folder, each program's SHA-256 and what was asked as properties: failed with the
// differences, skipped when another build was asked for (otherBuild), else passed.
std::string ReleaseCheckXml(const std::wstring &folder, bool otherBuild,
                            const std::vector<TestedProgram> &tested,
                            const std::wstring &differences);
