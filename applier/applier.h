// acctapply's functions, by the file that defines them.
#pragma once

#include <stddef.h>
#include <stdio.h>

// Every text of the applier lives in a buffer of this size: 255 characters and the NUL.
constexpr size_t TextBufferSize = 256;
constexpr size_t TextMaxLength = TextBufferSize - 1;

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
// The folder that holds the program: drive and directory, less one trailing backslash.
void FormWorkingFolder(ProgramPath *parts, char *folder);

// from program_folder.cpp
// Paths read through the wide-character calls: MAX_PATH characters, the longest path that a
// program can be started from on a system without long-path support.
constexpr size_t WidePathBufferSize = 260;
enum FolderWay {
    FolderByAnsiPath, // the ANSI path spells the program's path exactly: split it, as ever
    FolderByWidePath, // it does not: take the folder from the wide path
    NoProgramFolder,  // neither path is whole: the program's folder is not known
};
// How the program's folder is to be made current, from what the platform gave: ansiLength and
// wideLength as GetModuleFileNameA and GetModuleFileNameW returned them for buffers of
// TextBufferSize and WidePathBufferSize characters (a full buffer means a cut path), widePath,
// and ansiWidened, the ANSI path converted to wide characters (nullptr when it would not
// convert).
FolderWay ChooseFolderWay(size_t ansiLength, const wchar_t *ansiWidened, const wchar_t *widePath,
                          size_t wideLength);
// The folder that holds the program, from its wide path, by the rules that SplitProgramPath
// and FormWorkingFolder apply to an ANSI one. False when it would not fit into folderSize
// characters.
bool FormWideWorkingFolder(const wchar_t *path, wchar_t *folder, size_t folderSize);

// from command_line.cpp
// The account file's name in the command-line tail: the whole tail, or, when the tail begins
// with a quote, what stands up to the next quote, copied into buffer (TextBufferSize bytes).
// nullptr when no name is given or a quoted one exceeds 255 characters.
const char *AccountFileName(const char *tail, char *buffer);

// from account_file.cpp
// 1 when piece starts with key, ignoring the case of A-Z; value is then what follows the key.
int MatchKey(const char *piece, const char *key, const char **value);
void StripLineFeeds(char *piece); // removes every LF at the end of the piece
typedef void (*PieceHandler)(char *piece);
// Hands the stream to handle in pieces of at most 255 characters, each up to and including
// its LF, until its end. 0 when a read fails first.
int ReadAccountStream(FILE *file, PieceHandler handle);
void ApplyAccountLine(char *piece); // acts on a "username=" piece, ignores all others
// ...the same without the dial-up profile entries, for a run outside the program's folder.
void ApplyAccountLineWithoutProfile(char *piece);

// from account_file_open.cpp
// Reads the file in text mode with ReadAccountStream. 0 when the file cannot be opened.
int ReadAccountPieces(const char *fileName, PieceHandler handle);
// 0 when the file cannot be opened. withProfile false: the program's folder could not be made
// current, so the profile files' relative names would name files of another folder, and no
// profile entry is written.
int ReadAccountFile(const char *fileName, bool withProfile);

// from mail_address.cpp
// user@ProviderMailDomain, or 0 when that would exceed 255 characters.
int FormMailAddress(const char *userName, char *address);

// from user_name.cpp
void ApplyUserName(const char *userName);      // registry identity, companion, confirmation
void WriteDialUpProfile(const char *userName); // the three dial-up profile entries

// from win_services.cpp
struct HKEY__;
// Stores text as a REG_SZ value, creating the key; 0 (and nothing stored) on failure or
// for a text of more than 255 characters.
int SetRegistryString(HKEY__ *root, const char *keyPath, const char *valueName, const char *text);

// from message_box.cpp
// MessageBoxW with no owner and one OK button; returns when the box has been dismissed. The
// texts are Unicode, so that every system shows the German letters whatever its code page.
void ShowMessage(const wchar_t *text, const wchar_t *caption);
