// Measures acctapply.exe against minimal programs, side by side in one Wine session, and
// prints the ratios:
//   1. reading a 64 MiB account file without a "username=" line, against a bare text-mode
//      fgets loop over the same file;
//   2. a whole run on a typical account file, its box confirmed at once, against a program
//      that shows the same box and nothing else (and against one that also starts the
//      companion first);
// Runs alternate between the two programs of a pair, and each figure is a median. Each ratio
// is also printed on a line "@ratio NAME VALUE" for scripts/bench, which runs this program in
// several sessions and shows how far each ratio moves between them.
//   bench_applier.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "message_box.h"

namespace {

constexpr DWORD BigFileBytes = 64u << 20;
constexpr DWORD RunLimitMs = 120000;

std::string FolderOfThisProgram() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\')
        --length;
    return std::string(path, length);
}

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from the start of the program to its end; with watchBoxes, OK is pressed on
// each box it shows (the watching itself costs the machine, so runs without boxes skip it).
double TimeRun(const std::string &program, const std::string &tail, const std::string &folder,
               bool watchBoxes) {
    std::string commandLine = "\"" + program + "\" " + tail;
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    double start = Now();
    if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        fprintf(stderr, "cannot start %s\n", program.c_str());
        exit(1);
    }
    HWND pressed = nullptr;
    DWORD poll = watchBoxes ? 1 : RunLimitMs;
    while (WaitForSingleObject(process.hProcess, poll) == WAIT_TIMEOUT) {
        if (Now() - start > RunLimitMs) {
            TerminateProcess(process.hProcess, 1);
            fprintf(stderr, "%s did not end\n", program.c_str());
            exit(1);
        }
        HWND box = FindBoxOfProcess(process.dwProcessId);
        if (box != nullptr && box != pressed) {
            PressOk(box);
            pressed = box;
        }
    }
    double elapsed = Now() - start;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

struct Timing {
    double median, fastest;
};

Timing Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

// Median and fastest times of two programs' runs, measured in turn.
void TimePair(int rounds, const std::string &programA, const std::string &programB,
              const std::string &tail, const std::string &folder, bool watchBoxes, Timing *timingA,
              Timing *timingB) {
    std::vector<double> a, b;
    TimeRun(programA, tail, folder, watchBoxes); // warm the file cache and Wine's loader
    TimeRun(programB, tail, folder, watchBoxes);
    // Which program goes first changes every round: the first of a pair runs slower.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            a.push_back(TimeRun(programA, tail, folder, watchBoxes));
            b.push_back(TimeRun(programB, tail, folder, watchBoxes));
        } else {
            b.push_back(TimeRun(programB, tail, folder, watchBoxes));
            a.push_back(TimeRun(programA, tail, folder, watchBoxes));
        }
    }
    *timingA = Summarise(a);
    *timingB = Summarise(b);
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Account lines of every kind but "username=", repeated to the size asked for.
std::string AccountLinesWithoutUserName(DWORD size) {
    const std::string block = "email=max.muster@example.net\r\n"
                              "dns-server=192.0.2.53\r\n"
                              "smtp-server=mail.example.net\r\n"
                              "pop3-server=pop.example.net\r\n"
                              "nntp-server=news.example.net\r\n"
                              "popname=max.muster\r\n"
                              "password-hint=see your letter\r\n";
    std::string text;
    text.reserve(size);
    while (text.size() + block.size() <= size)
        text += block;
    return text;
}

void PrintPair(const char *key, const char *what, const char *nameA, Timing a, const char *nameB,
               Timing b, const char *goal) {
    printf("%s: %s %.1f ms, %s %.1f ms, ratio %.3f%s; fastest runs %.1f / %.1f ms, ratio %.3f\n",
           what, nameA, a.median, nameB, b.median, a.median / b.median, goal, a.fastest, b.fastest,
           a.fastest / b.fastest);
    printf("@ratio %s %.3f\n", key, a.median / b.median);
}

} // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 25;
    std::string here = FolderOfThisProgram();

    // A customer-like layout in a folder of its own: <root>\isp\app\acctapply.exe.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string root = std::string(temp) + "acctapply-bench";
    std::string app = root + "\\isp\\app";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\isp").c_str(), nullptr);
    CreateDirectoryA(app.c_str(), nullptr);
    std::string acctapply = app + "\\acctapply.exe";
    CopyFileA((here + "..\\bin\\acctapply.exe").c_str(), acctapply.c_str(), FALSE);
    CopyFileA((here + "..\\tests\\stand_in_companion.exe").c_str(), (app + "\\brenvik.exe").c_str(),
              FALSE);
    // The yardsticks start from the same folder, so that only the programs differ.
    std::string fgetsReader = app + "\\fgets_reader.exe", boxOnly = app + "\\box_only.exe";
    std::string boxAndCompanion = app + "\\box_and_companion.exe";
    CopyFileA((here + "fgets_reader.exe").c_str(), fgetsReader.c_str(), FALSE);
    CopyFileA((here + "box_only.exe").c_str(), boxOnly.c_str(), FALSE);
    CopyFileA((here + "box_and_companion.exe").c_str(), boxAndCompanion.c_str(), FALSE);

    std::string bigFile = root + "\\big-account.txt";
    WriteFileBytes(bigFile, AccountLinesWithoutUserName(BigFileBytes));
    std::string typicalFile = root + "\\account.txt";
    WriteFileBytes(typicalFile, "email=max.muster@example.net\r\ndns-server=192.0.2.53\r\n"
                                "smtp-server=mail.example.net\r\nusername=max.muster\r\n"
                                "pop3-server=pop.example.net\r\npopname=max.muster\r\n");

    printf("acctapply benchmark: medians of %d alternating runs each, one Wine session\n", rounds);

    // The same program on both sides shows how far the machine's noise alone moves a ratio.
    std::string twin = app + "\\acctapply-copy.exe";
    CopyFileA(acctapply.c_str(), twin.c_str(), FALSE);
    Timing applier, reader, copy;
    TimePair(rounds, acctapply, fgetsReader, bigFile, app, false, &applier, &reader);
    PrintPair("reading", "64 MiB account file without username=", "acctapply", applier,
              "fgets loop", reader, " (goal <= 1.10)");
    TimePair(rounds, acctapply, twin, bigFile, app, false, &applier, &copy);
    PrintPair("noise", "  noise: the same file", "acctapply", applier, "a copy of it", copy, "");

    std::string emptyFile = root + "\\empty-account.txt";
    WriteFileBytes(emptyFile, "");
    TimePair(rounds, acctapply, fgetsReader, emptyFile, app, false, &applier, &reader);
    PrintPair("start-up", "  start-up alone (empty file)", "acctapply", applier, "fgets loop",
              reader, "");

    Timing whole, box;
    TimePair(rounds * 3, acctapply, boxOnly, typicalFile, app, true, &whole, &box);
    PrintPair("whole-run", "typical account file, box confirmed", "acctapply", whole,
              "the same box alone", box, "");
    TimePair(rounds * 3, acctapply, boxAndCompanion, typicalFile, app, true, &whole, &box);
    PrintPair("whole-run-companion", "  the same, yardstick also starting the companion",
              "acctapply", whole, "companion and box", box, "");

    DeleteFileA(bigFile.c_str());
    DeleteFileA(twin.c_str());
    return 0;
}
