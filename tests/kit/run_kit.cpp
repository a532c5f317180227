// The test kit's runner, started by run-tests.cmd:
//   tools\run-kit.exe [--pause] [/yes] [--only PROGRAM] [--filter PATTERN] [RESULTS-FOLDER]
//                                                         run the tests
//   tools\run-kit.exe [--pause] /restore [/yes]           only put back what a killed run left
//   tools\run-kit.exe [--pause] /discard                  drop a killed run's saved state
// One run at a time per user. A killed run's saved state is shown against the current one and
// put back only when the tester agrees (or /yes says so). It checks the programs under test
// against the release's digests (bin-SHA256SUMS), saves the registry values that the tests may
// change, runs the test programs that tests\kit-programs.txt lists (or the one --only names,
// with the cases --filter takes) with a fresh %TEMP%, writes each program's JUnit XML and
// console output into the results folder (results\ beside run-tests.cmd unless one is named),
// and puts back what the tests changed at the end: after failures, crashes and Ctrl+C as well.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "console_pause.h"
#include "journal.h"
#include "long_path.h"
#include "release_check.h"
#include "whole_file.h"
#include "registry_state.h"
#include "remove_tree.h"
#include "results_xml.h"
#include "run_choice.h"
#include "run_guard.h"
#include "run_guard_facts.h"
#include "test_programs.h"
#include "undo_file.h"

namespace {

constexpr DWORD ProgramTimeLimitMs = 15 * 60 * 1000;
constexpr DWORD StopWaitMs = 3000; // the console is closing: the system allows some 5 seconds
constexpr int ExitAllPassed = 0, ExitSomeFailed = 1, ExitNotRun = 2, ExitStopped = 3;
const wchar_t KitVersion[] = KIT_VERSION_TEXT;
// The kit's own check of the restore: leaves the tests' values behind, in the throwaway prefix
// whose token it names only.
const wchar_t NoRestoreSwitch[] = L"--no-restore-for-kit-check=";
const wchar_t ReleaseXmlName[] = L"kit-release.xml"; // the check of the programs under test

struct Run {
    std::wstring root;     // the kit, holding bin, tests and tools
    std::wstring results;  // where the XML files and logs go
    std::wstring folder;   // the journal's folder below the user's local application data
    std::wstring journal;  // the saved state while the tests run
    std::wstring undoFile; // what the test programs record to be undone
    std::wstring temp;     // the fresh %TEMP% of the test programs, as they get it
    std::wstring tempBase; // the user's temp folder, ending in a backslash
    bool restore;          // false only for the project's own check of the restore
    bool yes;              // put back a killed run's state without asking
    JournalHeader me;
    SavedState saved;
    bool restored;
    bool restoreFailed; // the saved values stay in the journal for the next run
    CRITICAL_SECTION restoring;
    RunControl control;
    RunChoice choice; // --only, --filter
};
Run run;

// The text as it is: through the console's wide call, or as UTF-8 into a file or pipe, so
// that names and values in any script reach the tester (msvcrt's wide output stops at the
// first character outside its locale).
void Write(const std::wstring &text) {
    fflush(stdout);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(output, &mode)) {
        WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
    WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Say(const wchar_t *format, const std::wstring &first, const std::wstring &second = L"") {
    std::vector<wchar_t> text(wcslen(format) + first.size() + second.size() + 1);
    swprintf(text.data(), text.size(), format, first.c_str(), second.c_str());
    Write(text.data());
}

std::wstring ParentFolder(const std::wstring &path) {
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

constexpr DWORD LongestPath = 32768; // of the wide calls, in characters with the NUL

std::wstring KitRoot() {
    std::vector<wchar_t> path(LongestPath);
    DWORD length = GetModuleFileNameW(nullptr, path.data(), LongestPath);
    if (length == 0 || length >= LongestPath)
        return L"";
    return ParentFolder(ParentFolder(path.data())); // <root>\tools\run-kit.exe
}

std::wstring FullPath(const std::wstring &path) {
    std::vector<wchar_t> full(LongestPath);
    DWORD length = GetFullPathNameW(path.c_str(), LongestPath, full.data(), nullptr);
    return length == 0 || length >= LongestPath ? path : std::wstring(full.data());
}

// True when the ANSI code page spells the path, so that the tests' ANSI calls reach it.
bool AnsiSpells(const std::wstring &path) {
    BOOL lost = FALSE;
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0,
                                   nullptr, &lost);
    return size > 0 && !lost;
}

bool MakeFolders(const std::wstring &path) {
    if (CreateDirectoryW(LongForm(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    const std::wstring parent = ParentFolder(path);
    return parent != path && parent.size() > 3 && MakeFolders(parent) &&
           CreateDirectoryW(LongForm(path).c_str(), nullptr);
}

// A new folder below the user's %TEMP%, named in the ANSI code page's letters where needed
// (its short form), set as %TEMP% and %TMP% of everything the runner starts.
bool MakeFreshTemp() {
    const std::wstring &base = run.tempBase;
    if (base.empty())
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        swprintf(name, 64, L"isp-tools-testkit-%lu-%d", GetCurrentProcessId(), attempt);
        std::wstring folder = base + name;
        if (!CreateDirectoryW(folder.c_str(), nullptr))
            continue;
        run.me.temp = folder; // recorded in the journal: the one folder a later run may remove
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

// The run's own fresh %TEMP%, or the one a killed run recorded: removed only when it is a
// folder of the kit's name directly in the user's temp folder.
void RemoveKitTemp(const std::wstring &folder) {
    if (IsKitTempFolder(folder, run.tempBase))
        RemoveTree(folder);
}

// The drive letters and files that the tests recorded; false when one could not be removed.
bool UndoTestsChanges() {
    std::wstring problems;
    const int failed = UndoRecordedChanges(run.undoFile, &problems);
    if (!problems.empty())
        Say(failed == 0 ? L"Left as they are:\n%ls" : L"Could not remove:\n%ls", problems);
    return failed == 0;
}

// The registry's current state for a restore: what cannot be read is said and left as it is,
// and the rest is read.
SavedState CurrentForRestore() {
    SavedState now;
    std::wstring problems;
    ReadTouchedRegistryForRestore(&now, &problems);
    if (!problems.empty())
        Say(L"Cannot read (left as it is, the rest is put back):\n%ls", problems);
    return now;
}

// Puts the saved state back over the current one, as far as it can: false, with what failed
// said, when a key could not be read or a step fails; every other step is taken all the same.
bool PutBack(const SavedState &saved) {
    std::wstring problems;
    if (ApplyChanges(PlanRestore(saved, CurrentForRestore()), &problems) == 0)
        return true;
    Say(L"Could not put back:\n%ls", problems);
    return false;
}

// Once only, from the main thread or the console's handler, whichever comes first.
void RestoreOnce() {
    EnterCriticalSection(&run.restoring);
    if (!run.restored) {
        run.restored = true;
        const bool undone = UndoTestsChanges();
        if (!run.restore) {
            DeleteFileW(run.journal.c_str());
            Say(L"%ls", L"Left the registry as the tests left it (the kit check's switch).\n");
        } else if (undone && PutBack(run.saved)) {
            DeleteFileW(run.journal.c_str());
            Say(L"%ls", L"The registry values that the tests change are as they were.\n");
        } else {
            run.restoreFailed = true;
            Say(L"The saved values stay in %ls; run-tests.cmd /restore puts them back.\n",
                run.journal);
        }
        RemoveKitTemp(run.me.temp);
        RemoveDirectoryW(run.folder.c_str()); // only when nothing is left in it
    }
    LeaveCriticalSection(&run.restoring);
}

// Ctrl+C and Ctrl+Break reach the test program too, which ends; the main thread then restores.
// When the console closes the process ends once this returns, so the restore happens here.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    InterlockedExchange(&run.control.stop, 1);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    HANDLE process = StopRunningProgram(&run.control);
    if (process != nullptr) {
        WaitForSingleObject(process, StopWaitMs);
        CloseHandle(process);
    }
    RestoreOnce();
    return TRUE;
}

std::wstring UtcTime(unsigned long long fileTime) {
    FILETIME time = {static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    SYSTEMTIME utc;
    wchar_t text[40] = L"an unknown time";
    if (FileTimeToSystemTime(&time, &utc))
        swprintf(text, 40, L"%04u-%02u-%02u %02u:%02u UTC", utc.wYear, utc.wMonth, utc.wDay,
                 utc.wHour, utc.wMinute);
    return text;
}

// True when the tester types y at the console; false with no console to ask at.
bool TesterAgrees() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        Say(L"%ls", L"No one at the console to ask (/yes puts them back without asking).\n");
        return false;
    }
    Say(L"%ls", L"Put these back? Type y and Enter to agree, anything else to leave them: ");
    FlushConsoleInputBuffer(input);
    wchar_t answer[16] = L"";
    DWORD read = 0;
    if (!ReadConsoleW(input, answer, 15, &read, nullptr))
        return false;
    return read > 0 && (answer[0] == L'y' || answer[0] == L'Y');
}

void SayWhatToDo() {
    Say(L"%ls", L"  run-tests.cmd /restore   shows this again and puts the saved values back\n"
                L"  run-tests.cmd /discard   deletes the saved state and keeps the registry as "
                L"it is now\n");
}

// A stopped run's journal: shown against the current state, and put back only when the tester
// agrees. False when the tests must not run (nothing was put back, or it failed).
bool HandleEarlierRun() {
    JournalHeader made;
    SavedState left;
    const int found = ReadJournal(run.journal, &made, &left);
    if (found == 0)
        return UndoTestsChanges();
    if (found < 0) {
        Say(L"The saved state of an earlier run, %ls, is cut off or garbled, so it cannot be "
            L"put back. Nothing was changed and no test was run. To delete it:\n",
            run.journal);
        Say(L"%ls", L"  run-tests.cmd /discard\n");
        return false;
    }
    std::wstring problem = IdentityDifference(made, run.me);
    if (problem.empty() && !CheckSavedState(left, &problem))
        problem = L"it names " + problem;
    if (!problem.empty()) {
        Say(L"The saved state %ls is not this run's to put back: %ls. Nothing was changed and "
            L"no test was run. To delete it: run-tests.cmd /discard\n",
            run.journal, problem);
        return false;
    }
    const SavedState now = CurrentForRestore();
    const std::vector<RegChange> changes = PlanRestore(left, now);
    bool old = false;
    const std::wstring age = DescribeAge(made.madeAt, run.me.madeAt, &old);
    Say(L"An earlier run of the kit was stopped before its end. Its saved state is from %ls",
        UtcTime(made.madeAt));
    Say(L" (%ls)", age);
    if (old)
        Say(L"%ls", L"; it is OLD: what was changed in these keys since then would be lost");
    Say(L"%ls", L".\n");
    if (changes.empty()) {
        Say(L"%ls", L"The registry holds what it saved: nothing to put back.\n");
    } else {
        // What is there now, saved first, so that a restore agreed by mistake can be undone.
        const std::wstring before =
            run.folder + L"\\before-restore-" + std::to_wstring(run.me.madeAt) + L".txt";
        JournalHeader nowHeader = run.me;
        nowHeader.temp.clear();
        if (!WriteJournal(before, nowHeader, now)) {
            Say(L"Cannot save the current values to %ls. Nothing was changed.\n", before);
            return false;
        }
        Say(L"%ls", L"Putting it back would change (key, value, now, then):\n");
        for (const RegChange &change : changes)
            Say(L"  %ls\n", DescribeChange(change));
        Say(L"The current values are saved in %ls.\n", before);
        if (!run.yes && !TesterAgrees()) {
            DeleteFileW(before.c_str());
            Say(L"%ls", L"Nothing was put back and no test was run.\n");
            SayWhatToDo();
            return false;
        }
        std::wstring problems;
        if (ApplyChanges(changes, &problems) != 0) {
            Say(L"Could not put back:\n%ls", problems);
            Say(L"The saved state stays in %ls.\n", run.journal);
            return false;
        }
        Say(L"Put back. What was there before is kept in %ls.\n", before);
    }
    if (!UndoTestsChanges())
        return false;
    DeleteFileW(run.journal.c_str());
    RemoveKitTemp(made.temp);
    return true;
}

// /discard: the saved state goes, the registry stays as it is.
int DiscardJournal() {
    if (!DeleteFileW(run.journal.c_str())) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            Say(L"%ls", L"There is no saved state of an earlier run. Nothing was changed.\n");
        else
            Say(L"Cannot delete %ls (error %ls).\n", run.journal, std::to_wstring(error));
        return error == ERROR_FILE_NOT_FOUND ? ExitAllPassed : ExitNotRun;
    }
    UndoTestsChanges();
    Say(L"Deleted the saved state %ls; the registry was left as it is.\n", run.journal);
    return ExitAllPassed;
}

// The results folder, made if missing, must take files: a kit on a read-only medium needs one
// named elsewhere.
bool ResultsWritable() {
    DWORD error = 0;
    if (!MakeFolders(run.results)) {
        error = GetLastError();
    } else {
        const std::wstring probe = LongForm(run.results + L"\\.run-kit-writes-here");
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        error = GetLastError();
    }
    wchar_t code[32];
    swprintf(code, 32, L" (error %lu)", error);
    Say(L"The results folder %ls cannot be written", run.results);
    Say(L"%ls. Give one that can, for example:\n", code);
    Say(L"%ls", L"  run-tests.cmd \"%USERPROFILE%\\Desktop\\kit results\"\n"
                L"Nothing was run.\n");
    return false;
}

// Each run's results stand on their own: the files that a run writes for any of the kit's
// programs go before the first program runs. Nothing else in the folder is touched.
void ClearEarlierResults(const std::vector<std::wstring> &programs) {
    for (const std::wstring &relative : programs) {
        std::wstring base = FileNameOf(relative);
        base = base.substr(0, base.size() - 4);
        DeleteFileW(LongForm(run.results + L"\\" + base + L".xml").c_str());
        DeleteFileW(LongForm(run.results + L"\\" + base + L".log").c_str());
    }
    DeleteFileW(LongForm(run.results + L"\\" + ReleaseXmlName).c_str());
}

bool MoveInto(const std::wstring &from, const std::wstring &to) {
    return MoveFileExW(LongForm(from).c_str(), LongForm(to).c_str(),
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
    const std::wstring log = LongForm(run.results + L"\\" + base + L".log");
    DeleteFileW(LongForm(xml).c_str());
    const std::wstring program = run.root + L"\\tests\\" + relative;
    const ProgramRun ran =
        RunTestProgram(program, run.temp, xmlName, log, ProgramTimeLimitMs, &run.control);
    std::string text;
    const bool found = ran.started && MoveInto(run.temp + L"\\" + xmlName, xml) &&
                       ReadWholeFile(LongForm(xml), &text);
    const ResultCounts counts = found ? CountResults(text) : ResultCounts{false, 0, 0, 0};
    totals->passed += counts.passed;
    totals->failed += counts.failed;
    totals->skipped += counts.skipped;
    ++totals->programs;

    wchar_t why[128] = L"";
    if (ran.notInJob)
        swprintf(why, 128, L"; not run: it could not be put in a job of its own (error %lu)",
                 ran.startError);
    else if (!ran.started && program.size() > LongestPlainPath)
        swprintf(why, 128, L"; could not be started: path too long (%u characters, %u at most)",
                 static_cast<unsigned>(program.size()), static_cast<unsigned>(LongestPlainPath));
    else if (!ran.started)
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

// The programs under test: bin\ beside the kit, or the folder that ISP_TOOLS_BIN names (as
// it stands when absolute, otherwise from the kit's root, "/" read as "\", as the tests take it).
std::wstring ProgramsFolder(bool *otherBuild) {
    std::vector<wchar_t> value(LongestPath);
    const DWORD length = GetEnvironmentVariableW(L"ISP_TOOLS_BIN", value.data(), LongestPath);
    *otherBuild = length > 0 && length < LongestPath;
    if (!*otherBuild)
        return run.root + L"\\bin";
    std::wstring named = value.data();
    for (wchar_t &c : named)
        if (c == L'/')
            c = L'\\';
    const bool absolute = (named.size() >= 3 && named[1] == L':' && named[2] == L'\\') ||
                          named.compare(0, 2, L"\\\\") == 0;
    return FullPath(absolute ? named : run.root + L"\\" + named);
}

struct ReleaseCheck {
    std::wstring folder;
    bool otherBuild;
    std::vector<TestedProgram> tested;
    std::wstring differences; // "" when the programs are the release's
};

// The programs under test, each with its SHA-256, against the release's list beside bin\.
ReleaseCheck CheckPrograms() {
    ReleaseCheck check;
    check.folder = ProgramsFolder(&check.otherBuild);
    std::string text;
    ReleaseList list{{}, false};
    if (!ReadWholeFile(LongForm(run.root + L"\\bin-SHA256SUMS"), &text) ||
        !ParseReleaseList(text, &list)) {
        check.differences = L"the kit's list of the release's programs, bin-SHA256SUMS, is "
                            L"missing or garbled\n";
        return check;
    }
    for (const ListedProgram &listed : list.programs) {
        TestedProgram program{listed.name, false, "", false};
        std::string bytes;
        program.found = ReadWholeFile(LongForm(check.folder + L"\\" + listed.name), &bytes);
        if (program.found) {
            program.digest = Sha256Hex(bytes);
            program.carriesSignature = CarriesSignature(bytes);
        }
        check.tested.push_back(program);
    }
    check.differences = ReleaseDifferences(list, check.tested);
    return check;
}

void SayReleaseCheck(const ReleaseCheck &check) {
    Say(L"Programs under test: %ls%ls\n", check.folder,
        check.otherBuild ? L" (ISP_TOOLS_BIN: another build, not this kit's release)" : L"");
    for (const TestedProgram &program : check.tested) {
        if (!program.found) {
            Say(L"  %ls  missing\n", program.name);
            continue;
        }
        Say(L"  %ls  SHA-256 %ls", program.name,
            std::wstring(program.digest.begin(), program.digest.end()));
        Say(L"  %ls\n", program.carriesSignature ? L"signed" : L"unsigned");
    }
    if (check.otherBuild)
        Say(L"%-5ls KitRelease: another build was asked for (ISP_TOOLS_BIN); its digests are "
            L"above, not checked against the release\n",
            L"skip");
    else if (check.differences.empty())
        Say(L"%-5ls KitRelease: the programs under test are the release's (bin-SHA256SUMS)\n",
            L"ok");
    else
        Say(L"%-5ls KitRelease: the programs under test are not the release's:\n%ls", L"FAIL",
            check.differences);
}

bool WriteReleaseXml(const ReleaseCheck &check) {
    const std::string xml =
        ReleaseCheckXml(check.folder, check.otherBuild, check.tested, check.differences);
    HANDLE file = CreateFileW(LongForm(run.results + L"\\" + ReleaseXmlName).c_str(), GENERIC_WRITE,
                              0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, xml.data(), static_cast<DWORD>(xml.size()), &written, nullptr) &&
        written == xml.size();
    CloseHandle(file);
    return whole;
}

// False, with the reason said, when a file of the kit lies past the length that the test
// programs can be started at and find their files by (the results folder's files are the
// runner's own, which it reaches at any length).
bool KitPathsFit() {
    std::wstring longest;
    for (const wchar_t *folder : {L"\\bin", L"\\tests", L"\\tools"})
        LongestPathBelow(run.root + folder, &longest);
    if (longest.size() <= LongestPlainPath)
        return true;
    const size_t most = LongestPlainPath - (longest.size() - run.root.size());
    Say(L"The kit's folder %ls is too long: path too long. ", run.root);
    Say(L"Its file %ls has %ls characters", longest.substr(run.root.size() + 1),
        std::to_wstring(longest.size()));
    Say(L", and the test programs take %ls at most: unzip the kit into a folder whose path "
        L"has at most %ls characters. Nothing was run.\n",
        std::to_wstring(LongestPlainPath), std::to_wstring(most));
    return false;
}

// Why a run in which every program ran saw no case pass or fail.
std::wstring WhyNoTestRan() {
    wchar_t shards[16];
    if (!run.choice.filter.empty())
        return L"--filter " + run.choice.filter + L" takes no case of the programs run";
    if (GetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", shards, 16) > 0)
        return L"GTEST_TOTAL_SHARDS is set, so the programs ran only their share of the cases, "
               L"here none";
    return L"every case was skipped";
}

int RunAll() {
    if (!KitPathsFit())
        return ExitNotRun;
    const std::wstring tests = run.root + L"\\tests";
    std::vector<std::wstring> listed;
    std::string listText;
    if (!ReadWholeFile(LongForm(tests + L"\\kit-programs.txt"), &listText) ||
        !ParseProgramList(listText, &listed) || listed.empty()) {
        Say(L"The kit's list of its test programs, %ls\\kit-programs.txt, is missing or "
            L"garbled: the kit is not whole. Unzip it again into an empty folder. Nothing was "
            L"run.\n",
            tests);
        return ExitNotRun;
    }
    const std::vector<LeftOut> leftOut = ReadLeftOut(tests + L"\\kit-leaves-out.txt");
    const std::vector<std::wstring> found = FindTestPrograms(tests, leftOut);
    std::vector<std::wstring> missing, strays;
    CompareWithList(listed, found, &missing, &strays);
    const std::vector<std::wstring> chosen = ChosenPrograms(listed, run.choice);
    if (chosen.empty()) {
        Say(L"No test program %ls in this kit's list. Nothing was run.\n", run.choice.only);
        return ExitNotRun;
    }
    std::vector<std::wstring> programs, chosenMissing;
    for (const std::wstring &program : chosen) {
        bool gone = false;
        for (const std::wstring &one : missing)
            gone = gone || one == program;
        (gone ? chosenMissing : programs).push_back(program);
    }
    if (!ResultsWritable())
        return ExitNotRun;
    ClearEarlierResults(listed); // also of the programs that --only leaves out this time
    const ReleaseCheck release = CheckPrograms();
    SayReleaseCheck(release);
    if (!WriteReleaseXml(release))
        Say(L"Cannot write %ls in the results folder.\n", ReleaseXmlName);
    for (const std::wstring &stray : strays)
        Say(L"not run: tests\\%ls, which is not of this kit (an older kit's, left in its "
            L"folder)\n",
            stray);
    if (!MakeJournalFolder(run.folder)) {
        Say(L"Cannot make the folder %ls for the saved state. Nothing was run.\n", run.folder);
        return ExitNotRun;
    }
    std::wstring problem;
    if (!SaveTouchedRegistry(&run.saved, &problem)) {
        Say(L"Cannot read %ls Nothing was run.\n", problem);
        return ExitNotRun;
    }
    if (!MakeFreshTemp()) {
        Say(L"%ls", L"Cannot make a fresh folder in %TEMP%. Nothing was run.\n");
        return ExitNotRun;
    }
    if (!WriteJournal(run.journal, run.me, run.saved)) {
        RemoveKitTemp(run.me.temp);
        Say(L"Cannot write the saved state to %ls. Nothing was run.\n", run.journal);
        return ExitNotRun;
    }
    // From here on every way out restores.
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    SetEnvironmentVariableW(L"ISP_TOOLS_KIT_UNDO_FILE", run.undoFile.c_str());
    Say(L"%ls", L"Saved, and put back at the end:\n");
    for (const std::wstring &key : TouchedKeyNames())
        Say(L"  %ls\n", key);
    for (const RegRecord &record : run.saved.records)
        if (record.kind == LinkKey)
            Say(L"  the registry link HKCU\\%ls, set aside while the tests run (its target is "
                L"not touched)\n",
                record.key);
    Say(L"Results: %ls\n\n", run.results);
    std::wstring linkProblems;
    if (SetAsideLinks(run.saved, &linkProblems) != 0) {
        Say(L"Cannot set aside the registry links (no test was run):\n%ls", linkProblems);
        RestoreOnce();
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        return ExitNotRun;
    }

    Totals totals = {0, 0, 0, 0, 0};
    for (const std::wstring &program : chosenMissing) {
        wprintf(L"%-5ls %-34ls missing from the kit's folder\n", L"FAIL", program.c_str());
        ++totals.brokenPrograms;
    }
    fflush(stdout);
    size_t ran = 0;
    for (; ran < programs.size() && !run.control.stop; ++ran)
        RunOne(programs[ran], &totals);
    RestoreOnce();
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    const bool noTestRan = ran == programs.size() && totals.passed + totals.failed == 0;
    const bool releaseFailed = !release.otherBuild && !release.differences.empty();
    totals.passed += release.otherBuild || releaseFailed ? 0 : 1;
    totals.failed += releaseFailed ? 1 : 0;
    totals.skipped += release.otherBuild ? 1 : 0;

    for (const LeftOut &left : leftOut)
        wprintf(L"left out: %ls (%ls)\n", left.name.c_str(), left.reason.c_str());
    if (ran < programs.size())
        wprintf(L"Stopped: %d of %d programs were not run.\n",
                static_cast<int>(programs.size() - ran), static_cast<int>(programs.size()));
    if (!chosenMissing.empty())
        wprintf(L"%d test programs of the kit are missing from its folder: unzip the kit again.\n",
                static_cast<int>(chosenMissing.size()));
    if (totals.brokenPrograms > static_cast<int>(chosenMissing.size()))
        wprintf(L"%d programs ended without complete results.\n",
                totals.brokenPrograms - static_cast<int>(chosenMissing.size()));
    if (releaseFailed)
        wprintf(L"The programs under test are not the release's (KitRelease, above).\n");
    if (noTestRan)
        Say(L"No test ran: %ls.\n", WhyNoTestRan());
    wprintf(L"%d passed, %d failed, %d skipped\n", totals.passed, totals.failed, totals.skipped);
    fflush(stdout);
    if (ran < programs.size())
        return ExitStopped;
    if (run.restoreFailed || !run.restore)
        return ExitSomeFailed; // test values were left behind
    if (noTestRan)
        return ExitNotRun;
    return totals.failed == 0 && totals.brokenPrograms == 0 ? ExitAllPassed : ExitSomeFailed;
}

// The check's switch works only inside the project's throwaway Wine prefix: the token it
// names must be the prefix's own, in its file and in the session's environment.
bool InThrowawayPrefix(const std::wstring &token) {
    const GuardFacts facts = ReadGuardFacts(false, L"", ThrowawayMarkerPath());
    return DecideGuard(facts) == GuardVerdict::ThrowawayPrefix && facts.throwawayToken == token;
}

// The named mutex that only one run of this user holds; nullptr when another run holds it.
HANDLE LockForThisUser(const std::wstring &name) {
    HANDLE lock = CreateMutexW(nullptr, FALSE, name.c_str());
    if (lock == nullptr)
        return nullptr;
    const DWORD waited = WaitForSingleObject(lock, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) // abandoned: a killed run's
        return lock;
    CloseHandle(lock);
    return nullptr;
}

enum Mode { RunTests, RestoreOnly, Discard };

int RunLocked(Mode mode) {
    if (mode == Discard)
        return DiscardJournal();
    if (!HandleEarlierRun())
        return ExitNotRun;
    if (mode == RestoreOnly) {
        Say(L"%ls", L"Nothing of an earlier run is left to put back.\n");
        return ExitAllPassed;
    }
    return RunAll();
}

int Usage() {
    fwprintf(stderr, L"usage: run-tests.cmd [/yes] [--only PROGRAM] [--filter PATTERN] "
                     L"[RESULTS-FOLDER]\n"
                     L"       run-tests.cmd /restore [/yes]   only put back a stopped run's state\n"
                     L"       run-tests.cmd /discard          delete a stopped run's saved state\n"
                     L"/yes puts a stopped run's saved state back without asking.\n"
                     L"--only PROGRAM   only that test program, e.g. acctapply_e2e_tests\n"
                     L"--filter PATTERN only the cases that PATTERN takes, as GoogleTest's\n"
                     L"                 --gtest_filter does, e.g. \"AcctapplyRun.*\"\n");
    return ExitNotRun;
}

// "/name" or "--name", in any case, as cmd.exe's own switches.
bool Switch(const std::wstring &arg, const wchar_t *name) {
    for (const wchar_t *lead : {L"/", L"--"}) {
        const std::wstring form = std::wstring(lead) + name;
        if (CompareStringOrdinal(arg.c_str(), -1, form.c_str(), -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    bool pause = false;
    Mode mode = RunTests;
    run.restore = true;
    std::wstring results;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--pause")
            pause = true;
        else if (Switch(arg, L"yes"))
            run.yes = true;
        else if (Switch(arg, L"restore"))
            mode = RestoreOnly;
        else if (Switch(arg, L"discard"))
            mode = Discard;
        else if (arg.compare(0, wcslen(NoRestoreSwitch), NoRestoreSwitch) == 0) {
            if (!InThrowawayPrefix(arg.substr(wcslen(NoRestoreSwitch)))) {
                fwprintf(stderr,
                         L"%ls is only for the project's own check, in its throwaway "
                         L"Wine prefix. Nothing was run.\n",
                         NoRestoreSwitch);
                return ExitNotRun;
            }
            run.restore = false;
        } else if (const int taken =
                       TakeRunChoice(arg, i + 1 < argc ? argv[i + 1] : nullptr, &run.choice)) {
            if (taken < 0)
                return Usage();
            i += taken - 1;
        } else if (results.empty() && !arg.empty() && arg[0] != L'-' && arg[0] != L'/')
            results = arg;
        else
            return Usage();
    }
    if (mode != RunTests && (!results.empty() || !run.restore || !run.choice.only.empty() ||
                             !run.choice.filter.empty()))
        return Usage();
    // GoogleTest takes the cases' filter from the environment of each program.
    SetEnvironmentVariableW(L"GTEST_FILTER",
                            run.choice.filter.empty() ? nullptr : run.choice.filter.c_str());
    InitializeCriticalSection(&run.restoring);
    InitRunControl(&run.control);
    run.root = KitRoot();
    run.results = FullPath(results.empty() ? run.root + L"\\results" : results);
    run.folder = JournalFolderPath();
    wchar_t tempBase[MAX_PATH];
    const DWORD tempLength = GetTempPathW(MAX_PATH, tempBase);
    if (tempLength > 0 && tempLength < MAX_PATH)
        run.tempBase = tempBase;
    int status = ExitNotRun;
    if (run.root.empty() || run.folder.empty() || !ThisRun(KitVersion, &run.me)) {
        Say(L"%ls", L"Cannot find this user's local application data folder or identity. "
                    L"Nothing was run.\n");
    } else {
        run.journal = run.folder + L"\\saved-registry.txt";
        run.undoFile = run.folder + L"\\undo.txt";
        // One run at a time per user's registry, whatever its environment says: a second
        // would save what the first changed. The test programs check that it is held.
        const std::wstring lockName = KitRunMutexName(run.me.user);
        HANDLE lock = LockForThisUser(lockName);
        if (lock == nullptr) {
            Say(L"%ls", L"Another run of the test kit is going on for this user. Nothing was "
                        L"run.\n");
        } else {
            SetEnvironmentVariableW(L"ISP_TOOLS_KIT_RUN", lockName.c_str());
            status = RunLocked(mode);
            // Gone when it holds nothing: no saved state, no undo list, no earlier values.
            RemoveDirectoryW(run.folder.c_str());
            ReleaseMutex(lock);
            CloseHandle(lock);
        }
    }
    if (pause && ConsoleMadeForThisRunAlone()) // a double click: the window stays to be read
        WaitForKey();
    return status;
}
