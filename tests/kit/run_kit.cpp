// The test kit's runner: tools\run-kit.exe [--pause] [RESULTS-FOLDER], started by run-tests.cmd.
// Puts back what a killed run left, saves the registry values that the tests may change, runs
// every *_tests.exe below tests\ with a fresh %TEMP%, writes each program's JUnit XML and
// console output into the results folder (results\ beside run-tests.cmd unless one is named),
// and restores the saved values at the end: after failures, crashes and Ctrl+C as well.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "console_pause.h"
#include "journal.h"
#include "kit_files.h"
#include "registry_state.h"
#include "results_xml.h"
#include "test_programs.h"

namespace {

constexpr DWORD ProgramTimeLimitMs = 15 * 60 * 1000;
constexpr DWORD StopWaitMs = 3000; // the console is closing: the system allows some 5 seconds
constexpr int ExitAllPassed = 0, ExitSomeFailed = 1, ExitNotRun = 2, ExitStopped = 3;

struct Run {
    std::wstring root;    // the kit, holding bin, tests and tools
    std::wstring results; // where the XML files and logs go
    std::wstring journal; // the saved state while the tests run
    std::wstring temp;    // the fresh %TEMP% of the test programs
    bool restore;         // false only for the kit's own test of the restore
    SavedState saved;
    bool restored;
    bool restoreFailed; // the saved values stay in the journal for the next run
    CRITICAL_SECTION restoring;
    RunControl control;
};
Run run;

void Say(const wchar_t *format, const std::wstring &text) {
    wprintf(format, text.c_str());
    fflush(stdout);
}

std::wstring ParentFolder(const std::wstring &path) {
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring KitRoot() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"";
    return ParentFolder(ParentFolder(path)); // <root>\tools\run-kit.exe
}

std::wstring FullPath(const std::wstring &path) {
    wchar_t full[MAX_PATH];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? path : std::wstring(full);
}

// True when the ANSI code page spells the path, so that the tests' ANSI calls reach it.
bool AnsiSpells(const std::wstring &path) {
    BOOL lost = FALSE;
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0,
                                   nullptr, &lost);
    return size > 0 && !lost;
}

void RemoveTree(const std::wstring &folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

bool MakeFolders(const std::wstring &path) {
    if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    const std::wstring parent = ParentFolder(path);
    return parent != path && parent.size() > 3 && MakeFolders(parent) &&
           CreateDirectoryW(path.c_str(), nullptr);
}

// A new folder below the user's %TEMP%, named in the ANSI code page's letters where needed
// (its short form), set as %TEMP% and %TMP% of everything the runner starts.
bool MakeFreshTemp() {
    wchar_t base[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, base);
    if (length == 0 || length >= MAX_PATH)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        swprintf(name, 64, L"isp-tools-testkit-%lu-%d", GetCurrentProcessId(), attempt);
        std::wstring folder = std::wstring(base) + name;
        if (!CreateDirectoryW(folder.c_str(), nullptr))
            continue;
        wchar_t shortPath[MAX_PATH];
        DWORD shortLength = GetShortPathNameW(folder.c_str(), shortPath, MAX_PATH);
        if (!AnsiSpells(folder) && shortLength > 0 && shortLength < MAX_PATH)
            folder = shortPath;
        run.temp = folder;
        return SetEnvironmentVariableW(L"TEMP", folder.c_str()) &&
               SetEnvironmentVariableW(L"TMP", folder.c_str());
    }
    return false;
}

// Once only, from the main thread or the console's handler, whichever comes first.
void RestoreOnce() {
    EnterCriticalSection(&run.restoring);
    if (!run.restored) {
        run.restored = true;
        if (run.restore) {
            std::wstring problems;
            if (RestoreRegistry(run.saved, &problems) == 0) {
                DeleteFileW(run.journal.c_str());
                Say(L"%ls", L"The registry values that the tests change are as they were.\n");
            } else {
                run.restoreFailed = true;
                Say(L"Could not put back:\n%ls", problems);
                Say(L"The saved values stay in %ls; the next run puts them back.\n", run.journal);
            }
        } else {
            DeleteFileW(run.journal.c_str());
            Say(L"%ls", L"Left the registry as the tests left it (--no-restore).\n");
        }
        if (!run.temp.empty())
            RemoveTree(run.temp);
    }
    LeaveCriticalSection(&run.restoring);
}

// Ctrl+C and Ctrl+Break reach the test program too, which ends; the main thread then restores.
// When the console closes the process ends once this returns, so the restore happens here.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    InterlockedExchange(&run.control.stop, 1);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    HANDLE job = run.control.job, process = run.control.process;
    if (job != nullptr)
        TerminateJobObject(job, ERROR_CANCELLED);
    if (process != nullptr)
        WaitForSingleObject(process, StopWaitMs);
    RestoreOnce();
    return TRUE;
}

// What a killed run left in %TEMP%: its fresh folder.
void RemoveStaleTemps() {
    wchar_t base[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, base);
    if (length == 0 || length >= MAX_PATH)
        return;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((std::wstring(base) + L"isp-tools-testkit-*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(std::wstring(base) + entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// A killed run's saved state, put back before anything else. False when a journal is there but
// cannot be read: the tests must not run over a state that was not put back.
bool RestoreAfterKilledRun() {
    SavedState left;
    const int found = ReadJournal(run.journal, &left);
    if (found == 0)
        return true;
    if (found < 0) {
        Say(L"The saved state of an earlier run, %ls, cannot be read. Nothing was run.\n",
            run.journal);
        return false;
    }
    std::wstring problems;
    if (RestoreRegistry(left, &problems) != 0) {
        Say(L"An earlier run was stopped; putting back its saved values failed:\n%ls", problems);
        return false;
    }
    DeleteFileW(run.journal.c_str());
    RemoveStaleTemps();
    Say(L"%ls",
        L"An earlier run was stopped before its end: its saved registry values are back.\n");
    return true;
}

bool MoveInto(const std::wstring &from, const std::wstring &to) {
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

struct Totals {
    int passed, failed, skipped, brokenPrograms, programs;
};

// Runs one program and prints its line.
void RunOne(const std::wstring &relative, Totals *totals) {
    std::wstring base = FileNameOf(relative);
    base = base.substr(0, base.size() - 4); // without ".exe"
    const std::wstring xmlName = base + L".xml";
    const std::wstring xml = run.results + L"\\" + xmlName;
    const std::wstring log = run.results + L"\\" + base + L".log";
    DeleteFileW(xml.c_str());
    const ProgramRun ran = RunTestProgram(run.root + L"\\tests\\" + relative, run.temp, xmlName,
                                          log, ProgramTimeLimitMs, &run.control);
    std::string text;
    const bool found =
        ran.started && MoveInto(run.temp + L"\\" + xmlName, xml) && ReadWholeFile(xml, &text);
    const ResultCounts counts = found ? CountResults(text) : ResultCounts{false, 0, 0, 0};
    totals->passed += counts.passed;
    totals->failed += counts.failed;
    totals->skipped += counts.skipped;
    ++totals->programs;

    wchar_t why[128] = L"";
    if (!ran.started)
        swprintf(why, 128, L"; could not be started (error %lu)", ran.startError);
    else if (ran.timedOut)
        swprintf(why, 128, L"; stopped after %lu minutes", ProgramTimeLimitMs / 60000);
    else if (ran.exitCode >= 0xC0000000u)
        swprintf(why, 128, L"; crashed (exception 0x%08lX)", ran.exitCode);
    else if (ran.exitCode != 0)
        swprintf(why, 128, L"; exit code %lu", ran.exitCode);
    if (ran.started && !counts.parsed)
        wcscat(why, L"; no results file");
    const bool good =
        ran.started && !ran.timedOut && ran.exitCode == 0 && counts.parsed && counts.failed == 0;
    if (!good && counts.failed == 0)
        ++totals->brokenPrograms;
    wprintf(L"%-5ls %-34ls %4d passed, %d failed, %d skipped%ls\n", good ? L"ok" : L"FAIL",
            relative.c_str(), counts.passed, counts.failed, counts.skipped, why);
    fflush(stdout);
}

void WaitForKey() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode))
        return; // not a console: nobody to read the window
    wprintf(L"Press a key to close this window.\n");
    fflush(stdout);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

int RunAll() {
    if (!RestoreAfterKilledRun())
        return ExitNotRun;
    const std::vector<LeftOut> leftOut = ReadLeftOut(run.root + L"\\tests\\kit-leaves-out.txt");
    const std::vector<std::wstring> programs = FindTestPrograms(run.root + L"\\tests", leftOut);
    if (programs.empty()) {
        Say(L"No test programs below %ls\\tests. Nothing was run.\n", run.root);
        return ExitNotRun;
    }
    std::wstring problem;
    if (!SaveTouchedRegistry(&run.saved, &problem)) {
        Say(L"Cannot read %ls Nothing was run.\n", problem);
        return ExitNotRun;
    }
    if (!WriteJournal(run.journal, run.saved)) {
        Say(L"Cannot write the saved state to %ls. Nothing was run.\n", run.journal);
        return ExitNotRun;
    }
    // From here on every way out restores.
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    if (!MakeFreshTemp()) {
        RestoreOnce();
        Say(L"%ls", L"Cannot make a fresh folder in %TEMP%. Nothing was run.\n");
        return ExitNotRun;
    }
    Say(L"%ls", L"Saved, and put back at the end:\n");
    for (const std::wstring &key : TouchedKeyNames())
        Say(L"  %ls\n", key);
    Say(L"Results: %ls\n\n", run.results);

    Totals totals = {0, 0, 0, 0, 0};
    size_t ran = 0;
    for (; ran < programs.size() && !run.control.stop; ++ran)
        RunOne(programs[ran], &totals);
    RestoreOnce();
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);

    for (const LeftOut &left : leftOut)
        wprintf(L"left out: %ls (%ls)\n", left.name.c_str(), left.reason.c_str());
    if (ran < programs.size())
        wprintf(L"Stopped: %d of %d programs were not run.\n",
                static_cast<int>(programs.size() - ran), static_cast<int>(programs.size()));
    if (totals.brokenPrograms > 0)
        wprintf(L"%d programs ended without complete results.\n", totals.brokenPrograms);
    wprintf(L"%d passed, %d failed, %d skipped\n", totals.passed, totals.failed, totals.skipped);
    fflush(stdout);
    if (ran < programs.size())
        return ExitStopped;
    if (run.restoreFailed)
        return ExitSomeFailed;
    return totals.failed == 0 && totals.brokenPrograms == 0 ? ExitAllPassed : ExitSomeFailed;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    bool pause = false;
    run.restore = true;
    std::wstring results;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--pause")
            pause = true;
        else if (arg == L"--no-restore")
            run.restore = false;
        else if (results.empty() && !arg.empty() && arg[0] != L'-')
            results = arg;
        else {
            fwprintf(stderr, L"usage: run-tests.cmd [RESULTS-FOLDER]\n");
            return ExitNotRun;
        }
    }
    InitializeCriticalSection(&run.restoring);
    run.root = KitRoot();
    run.results = FullPath(results.empty() ? run.root + L"\\results" : results);
    const std::wstring journalFolder = JournalFolder();
    int status = ExitNotRun;
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (run.root.empty() || journalFolder.empty()) {
        Say(L"%ls", L"No folder for the saved state (%LOCALAPPDATA%). Nothing was run.\n");
    } else if (!MakeFolders(run.results)) {
        Say(L"Cannot make the results folder %ls. Nothing was run.\n", run.results);
    } else {
        run.journal = journalFolder + L"\\saved-registry.txt";
        // One run at a time per user: a second would save what the first changed.
        lock = CreateFileW((journalFolder + L"\\running").c_str(), GENERIC_WRITE, 0, nullptr,
                           OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (lock == INVALID_HANDLE_VALUE)
            Say(L"%ls", L"Another run of the test kit is going on. Nothing was run.\n");
        else
            status = RunAll();
    }
    if (lock != INVALID_HANDLE_VALUE)
        CloseHandle(lock);
    if (pause && ConsoleMadeForThisRunAlone()) // a double click: the window stays to be read
        WaitForKey();
    return status;
}
