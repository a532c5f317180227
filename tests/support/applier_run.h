// Runs the real acctapply.exe from a folder laid out as on a customer's machine, watches for
// its message boxes, notes what was written when each appeared, and confirms them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kit_paths.h"
#include "remove_tree.h"

// <root>\isp\app\acctapply.exe, with the companion beside it unless left out. The program
// under test and the stand-in companion are found as kit_paths.h says; a test fails, naming
// the path, when either is missing.
struct Layout {
    std::string root;         // a fresh folder of the test's own
    std::string isp;          // <root>\isp: the profile file lives here
    std::string app;          // <root>\isp\app: the program, the companion and the service file
    std::string program;      // the program file to start
    std::string companionLog; // where the companion notes its starts; "" without companion
};
// The layout lies in the temp folder and is named for the ANSI calls: where the code page cannot
// spell that folder and it has no short name, LayoutCanBeMade says so: the test asserts it
// with ASSERT_ANSI_PATH before, and skips.
Layout MakeLayout(bool withCompanion);
testing::AssertionResult LayoutCanBeMade();
void RemoveLayout(const Layout &layout);

// The pieces that lay out a folder, through the wide calls so that any name will do: a copy
// that fails the test when it fails, acctapply.exe and (unless companion is "") the
// companion copied to those paths (RemoveTree, from remove_tree.h, takes a folder away).
void CopyOrFail(const std::wstring &from, const std::wstring &to);
void CopyProgramsInto(const std::wstring &program, const std::wstring &companion);
// The semaphore that each stand-in companion releases once it has noted its start, made on
// the first call, which also names it to the programs this process starts from then on.
HANDLE CompanionStartedSignal();

// A registry value as stored: found, its type and its bytes (NUL included). Read from
// HKEY_CURRENT_USER unless a root is named.
struct RegValue {
    bool found;
    DWORD type;
    std::string data;
};
// view: 0 for the program's own view of the registry, or KEY_WOW64_64KEY for the one that
// 64-bit programs see (under WoW64).
RegValue ReadRegValue(const char *key, const char *name, REGSAM view = 0);
RegValue ReadRegValueUnder(HKEY root, const char *key, const char *name, REGSAM view);
// True when this 32-bit program runs on 64-bit Windows, under WoW64.
bool RunsUnderWow64();
void WriteRegText(const char *key, const char *name, const char *text);

// What the applier writes, read at one moment.
struct Snapshot {
    RegValue identity[6];     // the six mail and news values, in the order they are written
    std::string companionLog; // brenvik.log as it stands
    std::string serviceFile;  // raw bytes of <app>\ondrel.cms ("" when missing)
    std::string profileFile;  // raw bytes of <isp>\ondrel.cmp ("" when missing)
};
extern const char *const IdentityKeys[6];
extern const char *const IdentityNames[6];
Snapshot TakeSnapshot(const Layout &layout);

struct BoxSeen {
    // Read with GetWindowTextW: what the box shows under every code page (its ANSI reading
    // holds look-alikes or "?" for the German letters under other code pages than 1252).
    std::wstring wideCaption;
    std::wstring wideText;
    Snapshot atBox; // the state while the box was up, before it was confirmed
};

struct RunResult {
    bool ended; // false: still running after the time allowed, then killed
    DWORD exitCode;
    std::vector<BoxSeen> boxes;
};
// Starts the layout's program with the tail behind its quoted name, in folder, with
// CreateProcessA's creation flags. The caller watches it (WatchApplierRun).
bool StartApplier(const Layout &layout, const std::string &tail, const std::string &folder,
                  DWORD flags, PROCESS_INFORMATION *process);
// Starts the program with the tail behind its quoted name, in currentFolder (the layout's
// app folder when empty), confirms every box it shows and waits for its end.
RunResult RunApplier(const Layout &layout, const std::string &tail,
                     const std::string &currentFolder = "");
// Watches a started applier as RunApplier does, confirming its boxes, until it ends; then
// closes its handles. Without a layout, nothing is noted while a box is up.
RunResult WatchApplierRun(const PROCESS_INFORMATION &process, const Layout *layout);

// The file's bytes, empty when it cannot be read; the path in the ANSI code page or wide.
std::string ReadFileBytes(const std::string &path);
std::string ReadFileBytes(const std::wstring &path);
// The file at path made anew with exactly these bytes; the path in wide characters or in the
// ANSI code page.
void WriteFileBytes(const std::wstring &path, const std::string &bytes);
void WriteFileBytes(const std::string &path, const std::string &bytes);
int CountLines(const std::string &text);
std::string ProfileString(const std::string &file, const char *section, const char *key);
