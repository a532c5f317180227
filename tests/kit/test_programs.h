// Finding the kit's test programs and running one of them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct LeftOut {
    std::wstring name;   // a program's file name, e.g. backdrop_palette_tests.exe
    std::wstring reason; // why the kit does not run it
};
// The "name.exe  reason" lines of the list; blank lines and lines starting with # are skipped.
std::vector<LeftOut> ReadLeftOut(const std::wstring &listFile);

// Every *_tests.exe below folder, as paths relative to it, in the order of their paths, less
// those whose file name is left out.
std::vector<std::wstring> FindTestPrograms(const std::wstring &folder,
                                           const std::vector<LeftOut> &leftOut);
std::wstring FileNameOf(const std::wstring &path);

// The longest full path of a file or folder below folder (given plain, walked in its "\\?\"
// form), into *longest.
void LongestPathBelow(const std::wstring &folder, std::wstring *longest);

// The kit's own list of its test programs (tests\kit-programs.txt, UTF-8): one path below
// tests\ a line, blank lines and lines starting with # skipped. False when a line is not a
// plain relative path of a *_tests.exe (no "." or ".." part, no drive, no "/"): the list is a
// file that anyone may have changed, and it names what the runner starts.
bool ParseProgramList(const std::string &text, std::vector<std::wstring> *programs);
// The listed programs against those found below tests\: *missing, listed and not found;
// *strays, found and not listed (an older kit's, unzipped into the same folder).
void CompareWithList(const std::vector<std::wstring> &listed,
                     const std::vector<std::wstring> &found, std::vector<std::wstring> *missing,
                     std::vector<std::wstring> *strays);

// What the run's Ctrl+C handler needs to stop and wait for the program that runs. The handles
// are set and cleared under guard, and closed only after they are cleared, so the handler
// (another thread) never uses a closed handle.
struct RunControl {
    volatile LONG stop; // set by the handler: start no further program
    CRITICAL_SECTION guard;
    HANDLE job;     // the running program and everything it started
    HANDLE process; // the running program
};
void InitRunControl(RunControl *control);
// From the handler: ends the running program's job, and hands back a handle of the program's
// own (nullptr when none runs) to wait for.
HANDLE StopRunningProgram(RunControl *control);

struct ProgramRun {
    bool started;
    bool notInJob; // started, but ended at once: it could not be put in a job of its own
    bool timedOut;
    DWORD startError; // why it could not be started
    DWORD exitCode;
};
// Runs the program in workFolder with GoogleTest's XML output to xmlName there, its console
// output into logPath; ends it and all it started after timeoutMs. It starts suspended and
// runs only once it is in its job, so that nothing it starts outlives a stopped run.
ProgramRun RunTestProgram(const std::wstring &program, const std::wstring &workFolder,
                          const std::wstring &xmlName, const std::wstring &logPath, DWORD timeoutMs,
                          RunControl *control);
