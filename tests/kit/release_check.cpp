// Reads the kit's list of the release's programs and compares the programs under test with it.
#include "release_check.h"

#include <stdint.h>

// Capital hex digits are refused because ReleaseDifferences compares digests as plain strings, so
// one digest must have one spelling.
bool IsDigest(const std::string &text) {
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

namespace {

// A plain file name of letters, digits, '_', '-' and '.', ending in ".exe".
bool IsProgramName(const std::string &name) {
    // The length test comes first, since name.size() - 4 would wrap round for a shorter name; five
    // characters leave at least one before ".exe". The ending is compared with regard to case, so
    // "A.EXE" is refused.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".exe") != 0 || name[0] == '.')
        return false;
    // With no slash, backslash or colon allowed, a listed name can't lead out of the folder. Being
    // pure ASCII, it can also be widened character by character in ParseReleaseList.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// Reads a little-endian number. There is no bounds check, so the caller must know that at + 4 does
// not pass the end. The casts to unsigned char keep a byte such as 0x80 from being sign-extended
// over the higher bytes.
uint32_t Read32(const std::string &bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// The two-byte form of Read32, with the same duty on the caller to have checked the length.
uint32_t Read16(const std::string &bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

} // namespace

// The list is reset first and filled as lines are read, so after a false return it may hold the
// programs before the bad line; use it only after true.
bool ParseReleaseList(const std::string &text, ReleaseList *list) {
    list->programs.clear();
    list->signedRelease = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a line feed, end is text.size() and start passes it, which ends
        // the loop after that line has been read.
        start = end + 1;
        // A list saved with CRLF line ends reads the same as one with LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // This has to precede the general comment test below, which would swallow it. The match is
        // exact: "#signed" is a mere comment.
        if (line == "# signed") {
            list->signedRelease = true;
            continue;
        }
        if (line[0] == '#')
            continue;
        const std::string lead = "  bin/";
        // A line needs more than 64 + 6 = 70 characters, so at least one is left for the name and
        // the fixed offsets below are in range. The two spaces are sha256sum's text form; its " *"
        // form is refused.
        if (line.size() <= 64 + lead.size() || !IsDigest(line.substr(0, 64)) ||
            line.compare(64, lead.size(), lead) != 0)
            return false;
        const std::string name = line.substr(64 + lead.size());
        if (!IsProgramName(name))
            return false;
        list->programs.push_back(
            ListedProgram{std::wstring(name.begin(), name.end()), line.substr(0, 64)});
    }
    return !list->programs.empty();
}

// Follows the offsets in the headers to the certificate table and checks each against the file's
// size before reading there. It tells only that a signature is present; whether it verifies is not
// examined.
bool CarriesSignature(const std::string &bytes) {
    // The PE header's offset is stored at 0x3C. The optional header follows the 4-byte "PE" mark
    // and the 20-byte file header, hence 24.
    constexpr size_t HeaderOffsetAt = 0x3C, OptionalHeaderAt = 24;
    constexpr uint32_t Pe32 = 0x10B, Pe32Plus = 0x20B;
    constexpr uint32_t SecurityEntry = 4, EntrySize = 8;
    constexpr uint32_t Revision2 = 0x0200, PkcsSignedData = 0x0002;
    if (bytes.size() < HeaderOffsetAt + 4 || bytes.compare(0, 2, "MZ") != 0)
        return false;
    const size_t pe = Read32(bytes, HeaderOffsetAt);
    // pe is compared with the size before the subtraction, which would otherwise wrap round for an
    // offset beyond the end.
    if (pe > bytes.size() || bytes.size() - pe < OptionalHeaderAt + 2 ||
        bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return false;
    const size_t optional = pe + OptionalHeaderAt;
    const uint32_t magic = Read16(bytes, optional);
    // The data directories start at a different offset in 32-bit and 64-bit images. Any other
    // magic adds 0, which the next test takes as "not a known image".
    const size_t directories = optional + (magic == Pe32 ? 96 : magic == Pe32Plus ? 112 : 0);
    if (directories == optional)
        return false;
    // For example, with pe = 128 in a 64-bit image: optional is 152, directories 264 and entry
    // 296, so the file needs at least 304 bytes.
    const size_t entry = directories + SecurityEntry * EntrySize;
    if (bytes.size() < entry + EntrySize)
        return false;
    // Unlike the other directories, this one holds a file offset and not a memory address, so it
    // can index the bytes directly.
    const size_t table = Read32(bytes, entry), size = Read32(bytes, entry + 4);
    // An image without a certificate table has size 0 here and stops. The 8 bytes are the
    // certificate's own header: length, revision and type.
    if (size < 8 || table > bytes.size() || bytes.size() - table < size)
        return false;
    const uint32_t length = Read32(bytes, table);
    return length >= 8 && length <= size && Read16(bytes, table + 4) == Revision2 &&
           Read16(bytes, table + 6) == PkcsSignedData;
}

// Goes by the list, so a tested program that is not listed is passed over. Each listed program
// yields at most one line: missing hides a wrong digest, and a wrong digest hides a lacking
// signature.
std::wstring ReleaseDifferences(const ReleaseList &list, const std::vector<TestedProgram> &tested) {
    std::wstring differences;
    for (const ListedProgram &listed : list.programs) {
        const TestedProgram *found = nullptr;
        for (const TestedProgram &program : tested)
            if (program.name == listed.name)
                found = &program;
        if (found == nullptr || !found->found)
            differences += listed.name + L": missing\n";
        else if (found->digest != listed.digest)
            differences += listed.name + L": SHA-256 " +
                           std::wstring(found->digest.begin(), found->digest.end()) +
                           L", the release's is " +
                           std::wstring(listed.digest.begin(), listed.digest.end()) + L"\n";
        else if (list.signedRelease && !found->carriesSignature)
            differences += listed.name + L": carries no signature, the release's does\n";
    }
    return differences;
}

namespace {

// The text in UTF-8 with what XML's attributes cannot hold as it is written as a reference.
std::string Attribute(const std::wstring &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long c = text[i];
        // Wide text on Windows is UTF-16, so a surrogate pair is joined into one code point and
        // its second half skipped by ++i. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        // The line feeds between differences come out as "&#10;", because an XML parser turns a
        // raw line break inside an attribute into a space.
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 0x20)
            out += "&#" + std::to_string(c) + ";";
        else if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            // Two bytes carry 11 bits: U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes carry 16 bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Four bytes, reached only through a joined pair where wchar_t has 16 bits: U+1F600
            // becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Property(const std::wstring &name, const std::wstring &value) {
    return "      <property name=\"" + Attribute(name) + "\" value=\"" + Attribute(value) +
           "\"/>\n";
}

} // namespace

std::string ReleaseCheckXml(const std::wstring &folder, bool otherBuild,
                            const std::vector<TestedProgram> &tested,
                            const std::wstring &differences) {
    // Asking for another build outranks any difference: the case is then skipped, not failed, even
    // when differences is not empty.
    const bool failed = !otherBuild && !differences.empty();
    // The same counts go on both the outer and the inner suite element, and must agree with the
    // branch taken for the test case below.
    const std::string counts = std::string(" tests=\"1\" failures=\"") + (failed ? "1" : "0") +
                               "\" disabled=\"0\" skipped=\"" + (otherBuild ? "1" : "0") +
                               "\" errors=\"0\"";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts +
                      " name=\"KitRelease\">\n  <testsuite name=\"KitRelease\"" + counts +
                      ">\n    <properties>\n";
    xml += Property(L"programs_folder", folder);
    xml += Property(L"programs", otherBuild ? L"another build, named by ISP_TOOLS_BIN"
                                            : L"the kit's release (bin\\)");
    for (const TestedProgram &program : tested)
        xml += Property(program.name + L" SHA-256",
                        program.found ? std::wstring(program.digest.begin(), program.digest.end())
                                      : L"(missing)");
    xml += "    </properties>\n    <testcase name=\"ProgramsAreTheReleases\" "
           "classname=\"KitRelease\" status=\"run\" result=\"";
    // The opening tag was left unfinished inside its result attribute; each branch supplies the
    // value and closes the tag.
    if (otherBuild)
        xml += "skipped\">\n      <skipped message=\"" +
               Attribute(L"another build was asked for: " + folder) + "\"/>\n";
    else if (failed)
        xml += "completed\">\n      <failure message=\"" + Attribute(differences) + "\"/>\n";
    else
        xml += "completed\">\n";
    return xml + "    </testcase>\n  </testsuite>\n</testsuites>\n";
}
