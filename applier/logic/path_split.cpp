// Splits the program's path into its pieces and forms the folder that holds the program.
#include "applier_logic.h"
#include "working_folder.h"

#include <string.h>

namespace {

// Copies length bytes from text into a TextBufferSize buffer and terminates it.
void CopyPiece(char *out, const char *text, size_t length) {
    if (length > TextMaxLength)
        length = TextMaxLength;
    for (size_t i = 0; i < length; ++i)
        out[i] = text[i];
    out[length] = '\0';
}

} // namespace

void SplitProgramPath(const char *path, ProgramPath *parts, LeadByteTest isLeadByte) {
    const char *rest = path;
    size_t driveLength = (path[0] != '\0' && path[1] == ':') ? 2 : 0;
    CopyPiece(parts->drive, path, driveLength);
    rest += driveLength;

    // One walk: remember where the directory ends and where the last dot stands. The trail
    // byte of a double-byte character is stepped over, never taken for "\", "/" or ".".
    const char *nameStart = rest;
    const char *lastDot = nullptr;
    for (const char *p = rest; *p != '\0'; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (isLeadByte(byte)) {
            if (p[1] == '\0')
                break;
            ++p;
        } else if (byte == '\\' || byte == '/') {
            nameStart = p + 1;
            lastDot = nullptr; // a dot before the last separator belongs to the directory
        } else if (byte == '.') {
            lastDot = p;
        }
    }
    const char *end = rest + strlen(rest);
    const char *extensionStart = lastDot ? lastDot : end;

    CopyPiece(parts->directory, rest, static_cast<size_t>(nameStart - rest));
    CopyPiece(parts->baseName, nameStart, static_cast<size_t>(extensionStart - nameStart));
    CopyPiece(parts->extension, extensionStart, static_cast<size_t>(end - extensionStart));
}

void FormWorkingFolder(ProgramPath *parts, char *folder) {
    size_t driveLength = strlen(parts->drive);
    size_t directoryLength =
        WorkingDirectoryLength(driveLength, parts->directory, strlen(parts->directory));
    parts->directory[directoryLength] = '\0';

    CopyPiece(folder, parts->drive, driveLength);
    // Drive and directory come from one path of at most 255 characters, so they fit; the
    // copy is bounded all the same.
    size_t room = TextMaxLength - driveLength;
    CopyPiece(folder + driveLength, parts->directory,
              directoryLength < room ? directoryLength : room);
}

bool FormCompanionPath(const ProgramPath &parts, char *path) {
    const size_t driveLength = strlen(parts.drive);
    const size_t directoryLength = strlen(parts.directory);
    const size_t nameLength = sizeof CompanionFileName - 1;
    // The directory ends with the path's last separator, so the name goes right behind it.
    if (directoryLength == 0 || driveLength + directoryLength + nameLength > TextMaxLength)
        return false;
    memcpy(path, parts.drive, driveLength);
    memcpy(path + driveLength, parts.directory, directoryLength);
    memcpy(path + driveLength + directoryLength, CompanionFileName, nameLength + 1);
    return true;
}
