// Lists the test programs below the kit's tests folder and runs each in a job of its own.
#include "test_programs.h"
#include "long_path.h"
#include "whole_file.h"
#include "process_run.h"

#include <algorithm>

namespace {

// Finds test programs on disk, checks them against two text lists, and runs one at a time under a
// time limit. A recursive walk gathers paths relative to a root; one list filters that result by
// file name, while the other is parsed strictly and compared with it in both directions. Running a
// program ties it to a job object and publishes its handles in a RunControl, which a second thread
// uses to stop it. That structure has to be initialised before either thread touches it, and its
// critical section guards the two handles.
std::wstring Trimmed(const std::wstring &text) {
    const wchar_t *blanks = L" \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return L"";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Compares only the tail, ignoring case, so "Color_Tests.EXE" ends with "_tests.exe". The length
// test comes first because the subtraction below it would otherwise wrap round.
bool EndsWith(const std::wstring &text, const std::wstring &end) {
    if (text.size() < end.size())
        return false;
    return CompareStringOrdinal(text.c_str() + text.size() - end.size(),
                                static_cast<int>(end.size()), end.c_str(),
                                static_cast<int>(end.size()), TRUE) == CSTR_EQUAL;
}

bool SameName(const std::wstring &a, const std::wstring &b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// relative is either empty or ends with a backslash, so names can be appended directly: with
// relative "ui\", the file "list_tests.exe" is stored as "ui\list_tests.exe". A folder that can't
// be searched adds nothing and reports nothing.
void FindBelow(const std::wstring &folder, const std::wstring &relative,
               std::vector<std::wstring> *found) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(LongForm(folder + L"\\" + relative + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            FindBelow(folder, relative + name + L"\\", found);
        else if (EndsWith(name, L"_tests.exe"))
            found->push_back(relative + name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// Converts strictly: one malformed sequence makes the whole result empty. ParseProgramList relies
// on that to tell a damaged line from a blank one.
std::wstring FromUtf8(const std::string &text) {
    if (text.empty())
        return L"";
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return L"";
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        &wide[0], size);
    return wide;
}

bool PlainRelativePath(const std::wstring &path) {
    if (path.empty() || path.find_first_of(L":/") != std::wstring::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(L'\\', start);
        // In the last part end is npos, and the huge count that results is cut by substr to the
        // rest of the path.
        const std::wstring part = path.substr(start, end - start);
        // An empty part comes from a leading, doubled or trailing backslash: "ui\" gives "ui" and
        // then "", and is refused.
        if (part.empty() || part == L"." || part == L"..")
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

bool SamePath(const std::wstring &a, const std::wstring &b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

// Grows *longest only when a strictly longer path turns up and never resets it, so the caller's
// starting value takes part in the comparison. Lengths are counted in UTF-16 units of the path as
// built from folder.
void LongestPathBelow(const std::wstring &folder, std::wstring *longest) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(LongForm(folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        if (path.size() > longest->size())
            *longest = path;
        // A junction or directory link counts with its own path but isn't entered, since it could
        // lead back to a parent and make the recursion endless.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            LongestPathBelow(path, longest);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// On false, *programs still holds the lines accepted before the bad one. Duplicate lines are kept.
bool ParseProgramList(const std::string &text, std::vector<std::wstring> *programs) {
    programs->clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::wstring line = Trimmed(FromUtf8(text.substr(start, end - start)));
        // Blankness is judged on the raw bytes, not on the converted line. A line of invalid UTF-8
        // also converts to an empty string, but it isn't blank here, so PlainRelativePath refuses
        // it and the whole list fails.
        const bool blank = text.find_first_not_of(" \t\r", start) >= end;
        start = end + 1;
        if (blank || (!line.empty() && line[0] == L'#'))
            continue;
        if (!PlainRelativePath(line) || !EndsWith(line, L"_tests.exe"))
            return false;
        programs->push_back(line);
    }
    return true;
}

// Paths match without regard to case. A path listed twice and not found is reported missing twice.
void CompareWithList(const std::vector<std::wstring> &listed,
                     const std::vector<std::wstring> &found, std::vector<std::wstring> *missing,
                     std::vector<std::wstring> *strays) {
    missing->clear();
    strays->clear();
    for (const std::wstring &program : listed) {
        bool there = false;
        for (const std::wstring &one : found)
            there = there || SamePath(one, program);
        if (!there)
            missing->push_back(program);
    }
    for (const std::wstring &one : found) {
        bool mine = false;
        for (const std::wstring &program : listed)
            mine = mine || SamePath(one, program);
        if (!mine)
            strays->push_back(one);
    }
}

std::wstring FileNameOf(const std::wstring &path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A file that can't be read gives an empty list, just as an empty file does. The name ends at the
// first space or tab, so "a_tests.exe  needs a screen" splits into "a_tests.exe" and "needs a
// screen".
std::vector<LeftOut> ReadLeftOut(const std::wstring &listFile) {
    std::vector<LeftOut> list;
    std::string text;
    if (!ReadWholeFile(listFile, &text))
        return list;
    // UTF-8 never needs more UTF-16 units than it has bytes, so the byte count is enough room; the
    // resize then cuts to the units written. Two bytes for "é", for example, become one unit.
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                                        static_cast<int>(text.size()), &wide[0],
                                                        static_cast<int>(wide.size()))));
    size_t start = 0;
    while (start < wide.size()) {
        size_t end = wide.find(L'\n', start);
        if (end == std::wstring::npos)
            end = wide.size();
        const std::wstring line = Trimmed(wide.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L'#')
            continue;
        const size_t blank = line.find_first_of(L" \t");
        list.push_back(LeftOut{line.substr(0, blank),
                               blank == std::wstring::npos ? L"" : Trimmed(line.substr(blank))});
    }
    return list;
}

// An entry leaves out every program of that file name, whichever subfolder it is in, ignoring
// case. The sort does go by case: "B" comes before "a".
std::vector<std::wstring> FindTestPrograms(const std::wstring &folder,
                                           const std::vector<LeftOut> &leftOut) {
    std::vector<std::wstring> found, kept;
    FindBelow(folder, L"", &found);
    for (const std::wstring &program : found) {
        bool out = false;
        for (const LeftOut &left : leftOut)
            out = out || SameName(FileNameOf(program), left.name);
        if (!out)
            kept.push_back(program);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

void InitRunControl(RunControl *control) {
    control->stop = 0;
    control->job = nullptr;
    control->process = nullptr;
    InitializeCriticalSection(&control->guard);
}

// Doesn't set stop itself. The caller must set it before calling, or a program about to be
// published could still run. The returned handle is the caller's to close.
HANDLE StopRunningProgram(RunControl *control) {
    HANDLE own = nullptr;
    EnterCriticalSection(&control->guard);
    if (control->job != nullptr)
        TerminateJobObject(control->job, ERROR_CANCELLED);
    // Duplicated while the guard is held, because RunTestProgram closes its own handle soon after
    // clearing the field. The copy stays valid after that and permits only waiting.
    if (control->process != nullptr &&
        !DuplicateHandle(GetCurrentProcess(), control->process, GetCurrentProcess(), &own,
                         SYNCHRONIZE, FALSE, 0))
        own = nullptr;
    LeaveCriticalSection(&control->guard);
    return own;
}

// started is false both when the program couldn't be launched and when it couldn't join its job;
// notInJob tells them apart. exitCode has meaning only when started is true. xmlName goes on the
// command line unquoted, so it must contain no spaces.
ProgramRun RunTestProgram(const std::wstring &program, const std::wstring &workFolder,
                          const std::wstring &xmlName, const std::wstring &logPath, DWORD timeoutMs,
                          RunControl *control) {
    ProgramRun run{false, false, false, 0, 0};
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE log = CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The programs' own processes and whatever they start end with the job, so nothing of a
    // program that was stopped keeps writing after the restore.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        // With this limit, closing the last job handle ends every process in it, which also covers
        // the runner itself dying.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    // A relative output name: GoogleTest takes it with the ANSI calls, and the work folder is
    // one that the ANSI code page spells.
    std::wstring commandLine = L"\"" + program + L"\" --gtest_output=xml:" + xmlName;
    StartOptions options = {};
    options.flags = CREATE_SUSPENDED;
    options.inheritHandles = true;
    options.useStdHandles = true;
    options.stdInput = GetStdHandle(STD_INPUT_HANDLE);
    options.stdOutput = log;
    options.stdError = log;
    PROCESS_INFORMATION process;
    run.started =
        log != INVALID_HANDLE_VALUE &&
        StartProcessW(program.c_str(), commandLine, workFolder.c_str(), options, &process);
    // Read before the CloseHandle calls below, which could replace the error code.
    run.startError = run.started ? 0 : GetLastError();
    // The child holds its own inherited copy of the log handle, so this one isn't needed any
    // longer.
    if (log != INVALID_HANDLE_VALUE)
        CloseHandle(log);
    if (!run.started) {
        if (job != nullptr)
            CloseHandle(job);
        return run;
    }
    if (job == nullptr || !AssignProcessToJobObject(job, process.hProcess)) {
        run.startError = GetLastError();
        run.notInJob = true;
        run.started = false;
        // The process is still suspended and outside the job, so closing the job wouldn't end it;
        // it has to be ended directly.
        EndProcessNow(process.hProcess, ERROR_CANCELLED, timeoutMs);
        CloseStarted(&process);
        if (job != nullptr)
            CloseHandle(job);
        return run;
    }
    EnterCriticalSection(&control->guard);
    control->job = job;
    control->process = process.hProcess;
    LeaveCriticalSection(&control->guard);
    // A stop that came before the program was handed over: it never runs.
    if (control->stop)
        TerminateJobObject(job, ERROR_CANCELLED);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    // At the limit, the job ends, and with it all the program started.
    const ProcessEnd end = WatchUntilEnd(
        process.hProcess, ProcessWatch{timeoutMs, timeoutMs, nullptr, nullptr, ERROR_TIMEOUT, job});
    run.timedOut = end.outcome == LimitPassed;
    run.exitCode = end.exitCode;
    EnterCriticalSection(&control->guard);
    control->process = nullptr;
    control->job = nullptr;
    LeaveCriticalSection(&control->guard);
    // The fields were cleared under the guard first, so the other thread can't pick up a handle
    // that is being closed.
    CloseHandle(process.hProcess);
    // This is the only handle to the job, so closing it also ends any child processes left behind
    // by a program that exited normally.
    CloseHandle(job);
    return run;
}
