// The reader and the whole run in this process, their boxes pressed by a watcher thread.
// ReadAccountFile with the program's folder current writes the dial-up profile entries; when
// that folder could not be made current it writes the registry values and shows the box, but
// no profile entry, since the profile files' relative names would then name another folder's
// files. Where the wide-character calls fail, as on systems where they are only stubs, the run
// takes the ANSI way throughout: the ANSI path's folder, the ANSI file name, and MessageBoxA.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "applier_platform.h"
#include "applier_run.h"
#include "code_page.h"
#include "confirmation_text.h"
#include "message_box.h"

namespace {

// The watcher writes lastText and usersAtBoxes while the test reads them: both only under lock.
struct Watch {
    volatile LONG stop;
    volatile LONG boxes;
    CRITICAL_SECTION lock;
    std::wstring lastText;                 // the text of the latest box, as Unicode
    std::vector<std::string> usersAtBoxes; // the stored user name while each box was up
};

std::wstring LastText(Watch &watch) {
    EnterCriticalSection(&watch.lock);
    const std::wstring text = watch.lastText;
    LeaveCriticalSection(&watch.lock);
    return text;
}

std::vector<std::string> UsersAtBoxes(Watch &watch) {
    EnterCriticalSection(&watch.lock);
    const std::vector<std::string> users = watch.usersAtBoxes;
    LeaveCriticalSection(&watch.lock);
    return users;
}

void ForgetUsersAtBoxes(Watch &watch) {
    EnterCriticalSection(&watch.lock);
    watch.usersAtBoxes.clear();
    LeaveCriticalSection(&watch.lock);
}

std::string StoredUserName();

DWORD WINAPI ConfirmBoxes(void *parameter) {
    Watch *watch = static_cast<Watch *>(parameter);
    while (!watch->stop) {
        HWND box = FindBoxOfProcess(GetCurrentProcessId());
        if (box != nullptr) {
            const std::wstring text = BoxTextW(box);
            const std::string user = StoredUserName();
            EnterCriticalSection(&watch->lock);
            watch->lastText = text;
            watch->usersAtBoxes.push_back(user);
            LeaveCriticalSection(&watch->lock);
            InterlockedIncrement(&watch->boxes); // before the box can go
            PressOk(box);
            for (int waited = 0; waited < 3000 && IsWindow(box); waited += 10)
                Sleep(10);
        }
        Sleep(10);
    }
    return 0;
}

bool Exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The stored user name, up to its terminating NUL; "" unless it is stored as a string.
std::string StoredUserName() {
    const RegValue value = ReadRegValue("Software\\Microsoft\\Outlook Express", "UserName");
    return value.type == REG_SZ ? value.data.c_str() : "";
}

TEST(ReadAccountFile, WritesTheProfileOnlyFromTheProgramFolder) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    const Layout folders = MakeLayout(false);
    const std::string &root = folders.root, &isp = folders.isp, &app = folders.app;
    const std::string account = root + "\\account.txt";
    WriteFileBytes(account, "username=first\nusername=second\n");
    ASSERT_EQ(ReadFileBytes(account), "username=first\nusername=second\n");

    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(app.c_str()));
    Watch watch = {};
    InitializeCriticalSection(&watch.lock);
    HANDLE watcher = CreateThread(nullptr, 0, ConfirmBoxes, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);

    ApplySettings noCompanion = {false, {"", L""}};
    EXPECT_EQ(ReadAccountFile(account.c_str(), nullptr, &noCompanion), 1);
    EXPECT_EQ(watch.boxes, 2);
    EXPECT_EQ(StoredUserName(), "second");
    EXPECT_FALSE(Exists(app + "\\ondrel.cms"));
    EXPECT_FALSE(Exists(isp + "\\ondrel.cmp"));

    ApplySettings withProfile = {true, {"", L""}};
    EXPECT_EQ(ReadAccountFile(account.c_str(), nullptr, &withProfile), 1);
    EXPECT_EQ(watch.boxes, 4);
    EXPECT_NE(ReadFileBytes(app + "\\ondrel.cms").find("1=iexplore.exe"), std::string::npos);
    EXPECT_NE(ReadFileBytes(isp + "\\ondrel.cmp").find("UserName=second"), std::string::npos);

    watch.stop = 1;
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    DeleteCriticalSection(&watch.lock);
    SetCurrentDirectoryA(saved);
    RemoveLayout(folders);
}

// The account file's bytes and the user names that the reader applies from them, in order:
// how keys match, the line ends and the pieces of 255 characters. The end-to-end table
// (e2e/acctapply_e2e_test.cpp) runs the program on an ordinary file and on the registry's
// and the address's limits.
std::string Junk() {
    std::string junk;
    for (int round = 0; round < 64; ++round)
        for (int byte = 0; byte < 256; ++byte)
            if (((byte * 37 + round) & 0xFF) != 0x1A) // Ctrl-Z would end the file
                junk += static_cast<char>((byte * 37 + round) & 0xFF);
    return junk;
}

TEST(ReadAccountFile, AppliesTheUserNameLinesOfTheFile) {
    const struct {
        const char *what;
        std::string content;
        std::vector<std::string> users;
    } cases[] = {
        {"upper-case key", "USERNAME=Max\n", {"Max"}},
        {"mixed-case key", "UserName=Max\n", {"Max"}},
        {"blank before the key", " username=Max\n", {}},
        {"blank inside the key", "user name=Max\n", {}},
        {"other keys only", "email=a@b.example\npopname=x\nnntp-server=n\n", {}},
        {"empty user name", "username=\n", {""}},
        {"trailing blanks kept", "username=Max Muster  \n", {"Max Muster  "}},
        {"last line without end", "email=x\nusername=Max", {"Max"}},
        // A line of its own, so that a reader that read on would apply the next line.
        {"Ctrl-Z ends the file", "username=before\n\x1A\nusername=after\n", {"before"}},
        // Without LFs the file is one line, and it begins with another key.
        {"CR-only line ends", "email=x\rusername=bob\rpopname=x\r", {}},
        {"binary junk with NULs", Junk() + "\nusername=after-junk\n", {"after-junk"}},
        {"key at the start of a second piece", std::string(255, 'x') + "username=tail\n", {"tail"}},
        {"1 MiB line", std::string(1 << 20, 'x') + "\nusername=after\n", {"after"}},
    };
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    const Layout folders = MakeLayout(false);
    const std::string account = folders.root + "\\account.txt";
    Watch watch = {};
    InitializeCriticalSection(&watch.lock);
    HANDLE watcher = CreateThread(nullptr, 0, ConfirmBoxes, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    ApplySettings noProfile = {false, {"", L""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteRegText("Software\\Microsoft\\Outlook Express", "UserName", "old-user");
        WriteFileBytes(account, c.content);
        ForgetUsersAtBoxes(watch);
        EXPECT_EQ(ReadAccountFile(account.c_str(), nullptr, &noProfile), 1);
        EXPECT_EQ(UsersAtBoxes(watch), c.users);
        EXPECT_EQ(StoredUserName(), c.users.empty() ? "old-user" : c.users.back());
    }
    watch.stop = 1;
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    DeleteCriticalSection(&watch.lock);
    RemoveLayout(folders);
}

// What a system whose wide calls are stubs reports: no wide program path, no wide command line.
StartFacts FactsWithoutWideCalls(const std::string &program, const std::string &commandLine) {
    StartFacts facts;
    lstrcpynA(facts.programPath, program.c_str(), TextBufferSize);
    facts.programPathLength = program.size();
    facts.wideProgramPath[0] = L'\0';
    facts.wideProgramPathLength = 0;
    facts.commandLine = commandLine.c_str();
    facts.wideCommandLine = nullptr;
    return facts;
}

TEST(RunAcctapply, WhereTheWideCallsFailTheAnsiWayStands) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    const Layout folders = MakeLayout(false);
    const std::string &program = folders.program; // not run: its path is what counts
    const std::string account = folders.root + "\\account.txt";
    WriteFileBytes(account, "username=ansi-way\n");

    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(folders.root.c_str())); // started from elsewhere
    Watch watch = {};
    InitializeCriticalSection(&watch.lock);
    HANDLE watcher = CreateThread(nullptr, 0, ConfirmBoxes, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);

    const std::string commandLine = "\"" + program + "\" " + account;
    RunAcctapply(FactsWithoutWideCalls(program, commandLine));
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(std::string(current), folders.app);
    EXPECT_EQ(watch.boxes, 1);
    EXPECT_EQ(StoredUserName(), "ansi-way");
    EXPECT_NE(ReadFileBytes(folders.app + "\\ondrel.cms").find("1=iexplore.exe"),
              std::string::npos);
    EXPECT_NE(ReadFileBytes(folders.isp + "\\ondrel.cmp").find("UserName=ansi-way"),
              std::string::npos);

    // A file that is not there still says so.
    const std::string missing = "\"" + program + "\" " + folders.root + "\\missing.txt";
    RunAcctapply(FactsWithoutWideCalls(program, missing));
    EXPECT_EQ(watch.boxes, 2);
    EXPECT_EQ(LastText(watch), L"no file");

    watch.stop = 1;
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    DeleteCriticalSection(&watch.lock);
    SetCurrentDirectoryA(saved);
    RemoveLayout(folders);
}

// What a system reports whose ANSI call failed and whose wide call gave the program's path.
StartFacts FactsOfTheWidePath(const std::string &program, const std::string &commandLine) {
    StartFacts facts = FactsWithoutWideCalls("", commandLine);
    facts.programPathLength = 0;
    lstrcpynW(facts.wideProgramPath, FromAnsi(program).c_str(), WidePathBufferSize);
    facts.wideProgramPathLength = lstrlenW(facts.wideProgramPath);
    return facts;
}

// A program folder that cannot be entered, here one that is no longer there, the ANSI way as
// the wide way: the registry values are written and the box is shown, but no
// profile entry, neither in the folder the run was started from nor in the one above it.
TEST(RunAcctapply, AFolderThatCannotBeEnteredGetsNoProfileEntry) {
    const Layout folders = MakeLayout(false);
    const std::string gone = folders.root + "\\removed\\app\\acctapply.exe";
    const std::string account = folders.root + "\\account.txt";
    const std::string commandLine = "\"" + gone + "\" " + account;
    const struct {
        const char *way;
        StartFacts facts;
    } ways[] = {
        {"the ANSI way", FactsWithoutWideCalls(gone, commandLine)},
        {"the wide way", FactsOfTheWidePath(gone, commandLine)},
    };

    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    Watch watch = {};
    InitializeCriticalSection(&watch.lock);
    HANDLE watcher = CreateThread(nullptr, 0, ConfirmBoxes, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        WriteFileBytes(account, std::string("username=") + way.way + "\n");
        ASSERT_TRUE(SetCurrentDirectoryA(folders.app.c_str())); // started from here
        const LONG boxes = watch.boxes;
        RunAcctapply(way.facts);
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        EXPECT_EQ(std::string(current), folders.app);
        EXPECT_EQ(watch.boxes, boxes + 1);
        EXPECT_EQ(StoredUserName(), way.way);
        EXPECT_FALSE(Exists(folders.app + "\\ondrel.cms"));
        EXPECT_FALSE(Exists(folders.isp + "\\ondrel.cmp"));
        DeleteFileA((folders.app + "\\ondrel.cms").c_str()); // each way on its own
        DeleteFileA((folders.isp + "\\ondrel.cmp").c_str());
    }
    watch.stop = 1;
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    DeleteCriticalSection(&watch.lock);
    SetCurrentDirectoryA(saved);
    RemoveLayout(folders);
}

// MessageBoxW as a stub has it: nothing shown, 0 returned.
volatile LONG wideBoxCalls;
int WINAPI FailingMessageBoxW(HWND, const wchar_t *, const wchar_t *, unsigned) {
    InterlockedIncrement(&wideBoxCalls);
    return 0;
}
int WINAPI CountedMessageBoxW(HWND owner, const wchar_t *text, const wchar_t *caption,
                              unsigned type) {
    InterlockedIncrement(&wideBoxCalls);
    return MessageBoxW(owner, text, caption, type);
}

TEST(ShowMessageThrough, MessageBoxAWhereMessageBoxWShowsNothing) {
    Watch watch = {};
    InitializeCriticalSection(&watch.lock);
    HANDLE watcher = CreateThread(nullptr, 0, ConfirmBoxes, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    const struct {
        const char *what;
        MessageBoxWProc wide;
        std::wstring shown; // the text as the box shows it
    } cases[] = {
        // The ANSI box shows the Windows-1252 bytes as the session's code page reads them.
        {"failing MessageBoxW", FailingMessageBoxW, FromAnsi(ConfirmationText)},
        // The wide box alone, in German whatever the code page.
        {"working MessageBoxW", CountedMessageBoxW,
         L"Die \u00C4nderungen wurden durchgef\u00FChrt.\nBitte trennen Sie die Verbindung und "
         L"melden \nsich mit Ihrem neuen Benutzernamen an."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LONG boxes = watch.boxes;
        wideBoxCalls = 0;
        ShowMessageThrough(c.wide, MessageBoxA, ConfirmationText, ConfirmationCaption);
        EXPECT_EQ(wideBoxCalls, 1);        // the wide box is always tried first
        EXPECT_EQ(watch.boxes, boxes + 1); // one box, never none and never two
        EXPECT_EQ(LastText(watch), c.shown);
    }
    watch.stop = 1;
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    DeleteCriticalSection(&watch.lock);
}

} // namespace
