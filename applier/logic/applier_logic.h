// acctapply's logic over plain data, by the file that defines it: no platform calls.
#pragma once

#include <stddef.h>
#include <stdio.h>

// Every text of the applier lives in a buffer of this size: 255 characters and the NUL.
constexpr size_t TextBufferSize = 256;
constexpr size_t TextMaxLength = TextBufferSize - 1;
// Paths read through the wide-character calls: MAX_PATH characters, the longest path that a
// program can be started from on a system without long-path support.
constexpr size_t WidePathBufferSize = 260;

// from provider.cpp
extern const char ProviderStartPage[];  // the browser's start page, an HTTP URL without a path
extern const char ProviderMailDomain[]; // domain behind the "@" of the customer's e-mail address

// from path_split.cpp
typedef bool (*LeadByteTest)(unsigned char byte); // true for the first byte of a double-byte char
struct ProgramPath {
    char drive[TextBufferSize];     // "C:" or empty
    char directory[TextBufferSize]; // after the drive, up to and including the last separator
    char baseName[TextBufferSize];  // between the directory and the extension
    char extension[TextBufferSize]; // from the last "." of the file name on
};
void SplitProgramPath(const char *path, ProgramPath *parts, LeadByteTest isLeadByte);
// The folder that holds the program: drive and directory, less one trailing backslash. A
// drive's root keeps it ("C:\"): the bare drive "C:" would name the drive's current folder.
void FormWorkingFolder(ProgramPath *parts, char *folder);
// The companion's full path beside the program file: drive, directory and the companion's
// file name. False, with path untouched, when the directory is empty (no folder to find it in)
// or the path would exceed 255 characters. Before FormWorkingFolder, which cuts the directory.
bool FormCompanionPath(const ProgramPath &parts, char *path);

// from program_folder.cpp
enum FolderWay {
    FolderByAnsiPath, // the ANSI path is whole and either spells the program's path exactly or
                      // is all there is: split it
    FolderByWidePath, // it misspells the program's path or was cut: take the folder from the
                      // wide path
    NoProgramFolder,  // the ANSI path is cut or missing and the wide one cannot be had: the
                      // program's folder is not known
};
// How the program's folder is to be made current, from what the platform gave: ansiLength and
// wideLength as GetModuleFileNameA and GetModuleFileNameW returned them for buffers of
// TextBufferSize and WidePathBufferSize characters (0: the call failed; a full buffer: a cut
// path), widePath, and ansiWidened, the ANSI path converted to wide characters (nullptr when
// it would not convert).
FolderWay ChooseFolderWay(size_t ansiLength, const wchar_t *ansiWidened, const wchar_t *widePath,
                          size_t wideLength);
// The folder that holds the program, from its wide path, by the rules that SplitProgramPath
// and FormWorkingFolder apply to an ANSI one. False when it would not fit into folderSize
// characters.
bool FormWideWorkingFolder(const wchar_t *path, wchar_t *folder, size_t folderSize);
// The companion's full path beside the program file, from the program's wide path, as
// FormCompanionPath forms it from an ANSI one. False, with path untouched, when the path has
// no separator or the companion's path would not fit into pathSize characters.
bool FormWideCompanionPath(const wchar_t *programPath, wchar_t *path, size_t pathSize);

// from command_line.cpp
// The account file's name in the command-line tail: the whole tail, or, when the tail begins
// with a quote, what stands up to the next quote, copied into buffer (TextBufferSize
// characters). nullptr when no name is given or a quoted one exceeds 255 characters (bytes in
// the ANSI form, wide characters in the wide one): such a name is refused, never cut to
// another. The wide form reads the wide command line's tail by the same rule.
const char *AccountFileName(const char *tail, char *buffer);
const wchar_t *AccountFileName(const wchar_t *tail, wchar_t *buffer);
// Which of the two names the file is opened by: ChooseArgumentWay (common_logic.h).

// The companion program beside acctapply's own file, by its full path, as EnterProgramFolder
// forms it for StartCompanion: ansi where the program's folder was taken from the ANSI path,
// wide where it was taken from the wide one, the other empty. Both empty when no such path is
// known: then nothing is started.
struct CompanionPath {
    char ansi[TextBufferSize];
    wchar_t wide[WidePathBufferSize];
};
constexpr char CompanionFileName[] = "brenvik.exe";
constexpr wchar_t WideCompanionFileName[] = L"brenvik.exe";

// from profile_lock_name.cpp
// The name of the mutex that serialises the profile writes for one profile folder between
// processes: "Local\isp-tools-acctapply-profile-" and 16 hex digits of a hash of the folder's
// full path, case-folded by the caller, so that every spelling of the path in another case
// gives the same name. False, with name untouched, when nameSize is below ProfileLockNameSize.
constexpr size_t ProfileLockNameSize = 34 + 16 + 1;
bool FormProfileLockName(const wchar_t *foldedFolder, wchar_t *name, size_t nameSize);

// from account_file.cpp
// 1 when piece starts with key, ignoring the case of A-Z; *valueOffset is then where the value
// begins in the piece, behind the key.
int MatchKey(const char *piece, const char *key, size_t *valueOffset);
void StripLineFeeds(char *piece); // removes every LF at the end of the piece
// What the reader finds in the account file, handed to the side that acts on it.
struct AccountLineHandler {
    // Called with each "username=" line's value, less the LFs at its end: a terminated text
    // of at most 246 characters within the piece. context is the handler's own.
    void (*userName)(const char *userName, void *context);
    void *context;
};
typedef void (*PieceHandler)(char *piece, void *context);
// Hands the stream to handle in pieces of at most 255 characters, each up to and including
// its LF, until its end, each with context. 0 when a read fails first.
int ReadAccountStream(FILE *file, PieceHandler handle, void *context);
// A PieceHandler whose context is an AccountLineHandler: hands a "username=" piece's user name
// to it and ignores all other pieces.
void HandleAccountLine(char *piece, void *lineHandler);

// from mail_address.cpp
// user@ProviderMailDomain, or 0 when that would exceed 255 characters.
int FormMailAddress(const char *userName, char *address);
