// acctapply's functions, by the file that defines them.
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
enum FileNameWay {
    FileByAnsiName, // the ANSI name spells the file's name exactly, or there is no other
    FileByWideName, // it misspells it, or the ANSI command line gives no name that fits its
                    // buffer: open the name from the wide command line
    NoFileName,     // neither command line gives a name that fits its buffer: "no file"
};
// Which name the account file is opened by: ansiNamed is false when the ANSI command line
// gives no name or one too long for its buffer (a CJK name of 145 characters is 290 bytes in
// code page 932), ansiWidened is the ANSI name converted to wide characters (nullptr when it
// would not convert, and where there is no ANSI name), wideName the same name from the wide
// command line (nullptr when that gave none).
FileNameWay ChooseFileNameWay(bool ansiNamed, const wchar_t *ansiWidened, const wchar_t *wideName);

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

// from account_file_open.cpp
// Opens the file in text mode, shared, by wideName when it is given, else by ansiName, and
// reads it with ReadAccountStream. 0 when the file cannot be opened.
int ReadAccountPieces(const char *ansiName, const wchar_t *wideName, PieceHandler handle,
                      void *context);
// How the run applies each user name that the reader hands over.
struct ApplySettings {
    // The dial-up profile is written. False when the program's folder could not be made
    // current: the profile files' relative names would then name another folder's files.
    bool withProfile;
    CompanionPath companion; // the companion started for each user name
};
// Reads the file with HandleAccountLine, each user name applied by ApplyUserNameLine.
int ReadAccountFile(const char *ansiName, const wchar_t *wideName, ApplySettings *settings);

// from run.cpp
// What the platform reported at the program's start, as plain data.
struct StartFacts {
    char programPath[TextBufferSize];            // from GetModuleFileNameA, terminated
    size_t programPathLength;                    // what it returned
    wchar_t wideProgramPath[WidePathBufferSize]; // from GetModuleFileNameW, terminated
    size_t wideProgramPathLength;                // what it returned
    const char *commandLine;                     // GetCommandLineA
    const wchar_t *wideCommandLine;              // GetCommandLineW; nullptr when it gave none
};
// Makes the folder that holds the program current, through the ANSI or the wide calls as
// ChooseFolderWay picks, and gives the companion's path beside the program in the same form.
// False when that folder is not known or cannot be entered: no profile entry is then written.
bool EnterProgramFolder(const StartFacts &facts, CompanionPath *companion);
// The whole run: the program's folder entered, the start page set, the account file read and
// applied, or "no file" said.
void RunAcctapply(const StartFacts &facts);

// from mail_address.cpp
// user@ProviderMailDomain, or 0 when that would exceed 255 characters.
int FormMailAddress(const char *userName, char *address);

// from user_name.cpp
// The user name handler of a run, its context an ApplySettings: the registry identity, the
// companion's start and the confirmation, then, with withProfile, the three dial-up profile
// entries.
void ApplyUserNameLine(const char *userName, void *settings);

// from companion.cpp
// Starts the companion by its full path (CreateProcessW for a wide one, CreateProcessA for an
// ANSI one), hidden, without arguments, and returns at once; a missing companion, or one whose
// path is not known, goes unnoticed. It is never looked for elsewhere.
void StartCompanion(const CompanionPath &companion);

// from registry.cpp
struct HKEY__;
// Stores text as a REG_SZ value, creating the key; 0 (and nothing stored) on failure or
// for a text of more than 255 characters.
int SetRegistryString(HKEY__ *root, const char *keyPath, const char *valueName, const char *text);

// from message_box.cpp
// Shows text (at most 255 characters) with caption, both Windows-1252 bytes, with no owner and
// one OK button, and returns when the box has been dismissed: through MessageBoxW, as Unicode,
// so that every system shows the German letters whatever its code page, and through
// MessageBoxA with the bytes themselves where that shows nothing.
void ShowMessage(const char *text, const char *caption);
#ifdef _WIN32
struct HWND__;
typedef int(__stdcall *MessageBoxWProc)(HWND__ *, const wchar_t *, const wchar_t *, unsigned);
typedef int(__stdcall *MessageBoxAProc)(HWND__ *, const char *, const char *, unsigned);
// ShowMessage through the given calls: wide first (nullptr: there is none), ansi where wide is
// missing or returns 0.
void ShowMessageThrough(MessageBoxWProc wide, MessageBoxAProc ansi, const char *text,
                        const char *caption);
#endif
