// Two acctapply.exe runs in one program folder, their boxes confirmed at the same moment, round
// after round: each run's three profile writes read and rewrite the whole file, and without a
// lock between the processes one run's rewrite could drop or cut what the other wrote. Against a
// profile as large as a provider's (22 sections, some 3 KB) and its service file, every section
// and entry must stand exactly as before, the user name being one of the two.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "applier_logic.h"
#include "applier_run.h"
#include "code_page.h"
#include "message_box.h"
#include "process_run.h"

namespace {

constexpr int Rounds = 100;
constexpr DWORD BoxTimeoutMs = 15000;
constexpr DWORD EndTimeoutMs = 15000;
constexpr DWORD PollMs = 5;

const char OldUser[] = "old-user";
const char *const Users[2] = {"first-run-user", "second-run-user"};

// A profile file's text: the sections in order, each with its entries.
struct Entry {
    std::string key, value;
};
struct Section {
    std::string name;
    std::vector<Entry> entries;
};
typedef std::vector<Section> Profile;

std::string TextOf(const Profile &profile) {
    std::string text;
    for (const Section &section : profile) {
        text += "[" + section.name + "]\r\n";
        for (const Entry &entry : section.entries)
            text += entry.key + "=" + entry.value + "\r\n";
    }
    return text;
}

// The file read back: blank lines between sections pass; any other line that is neither a
// section's head nor an entry (a cut line, NUL bytes) is kept as an entry without a key, so
// that it shows in the comparison.
Profile ProfileOf(const std::string &text) {
    Profile profile;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            profile.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        if (profile.empty())
            profile.push_back({"(before any section)", {}});
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line.find('\0') != std::string::npos)
            profile.back().entries.push_back({"", line});
        else
            profile.back().entries.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return profile;
}

std::string Describe(const Profile &profile) {
    std::string text;
    for (const Section &section : profile) {
        text += "[" + section.name + "]\n";
        for (const Entry &entry : section.entries)
            text += "  " + testing::PrintToString(entry.key) + " = " +
                    testing::PrintToString(entry.value) + "\n";
    }
    return text;
}

bool operator==(const Entry &a, const Entry &b) {
    return a.key == b.key && a.value == b.value;
}
bool operator==(const Section &a, const Section &b) {
    return a.name == b.name && a.entries == b.entries;
}

// A dial-up profile of the size and shape that a provider's setup installs: 22 sections, the
// user name and remember-password entries among those of its main section.
Profile SeededProfile() {
    Profile profile = {
        {"Connection Manager",
         {{"CMSFile", "app\\ondrel.cms"},
          {"ServiceName", "Provider Dial-Up"},
          {"UserName", OldUser},
          {"RememberPassword", "1"},
          {"Domain", ""},
          {"DialAutoMessage", "0"},
          {"CheckOSComponents", "0"},
          {"DoNotCheckBindings", "1"}}},
    };
    const char *const names[] = {"Settings",
                                 "Phonebook",
                                 "Phone Numbers",
                                 "Inet Username",
                                 "Tunnel",
                                 "Networking",
                                 "Server & Networking",
                                 "Dialing Rules",
                                 "Isdn",
                                 "TCP/IP",
                                 "Scripting",
                                 "Proxy",
                                 "Pre-Connect Actions",
                                 "Post-Connect Actions",
                                 "Disconnect Actions",
                                 "Auto Applications",
                                 "Icons",
                                 "Strings",
                                 "Help",
                                 "Logging",
                                 "Version"};
    for (int i = 0; i < 21; ++i) {
        Section section = {names[i], {}};
        for (int j = 0; j < 4; ++j)
            section.entries.push_back(
                {"Entry" + std::to_string(j),
                 "value " + std::to_string(i) + "." + std::to_string(j) + " of " + names[i]});
        profile.push_back(section);
    }
    return profile;
}

Profile SeededServiceFile() {
    return {
        {"Connect Actions", {{"0", "dialer.exe"}, {"1", "iexplore.exe"}}},
        {"Settings", {{"Keep", "1"}, {"Redial", "3"}, {"IdleTimeout", "20"}}},
        {"Service Types", {{"Analog", "1"}, {"ISDN", "1"}}},
        {"Phonebook", {{"PhonebookFile", "ondrel.pbk"}, {"RegionFile", "ondrel.pbr"}}},
        {"Strings", {{"ServiceMessage", "Welcome"}, {"ContactInfo", "help line"}}},
    };
}

// The seeded profile as a run for user leaves it.
Profile AppliedProfile(const char *user) {
    Profile profile = SeededProfile();
    for (Entry &entry : profile[0].entries) {
        if (entry.key == "UserName")
            entry.value = user;
        if (entry.key == "RememberPassword")
            entry.value = "";
    }
    return profile;
}

// A visible box of the process, or nullptr when none shows within timeoutMs.
HWND WaitForBox(DWORD processId, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND box = FindBoxOfProcess(processId);
        if (box != nullptr || GetTickCount() - start >= timeoutMs)
            return box;
        Sleep(PollMs);
    }
}

TEST(AcctapplyProfileWrites, TwoRunsConfirmedAtOnceKeepEverySectionAndEntry) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    const Layout layout = MakeLayout(false);
    const std::string serviceFile = layout.app + "\\ondrel.cms";
    const std::string profileFile = layout.isp + "\\ondrel.cmp";
    std::string accounts[2];
    for (int run = 0; run < 2; ++run) {
        accounts[run] = layout.root + "\\account-" + std::to_string(run) + ".txt";
        WriteFileBytes(accounts[run], std::string("username=") + Users[run] + "\n");
    }
    const std::string seededProfile = TextOf(SeededProfile());
    ASSERT_GE(seededProfile.size(), 2500u);
    ASSERT_LE(seededProfile.size(), 3500u);
    const Profile services = SeededServiceFile();
    const Profile applied[2] = {AppliedProfile(Users[0]), AppliedProfile(Users[1])};

    int roundsLost = 0;
    std::string firstLoss; // what the first round that lost something left
    for (int round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteFileBytes(profileFile, seededProfile);
        WriteFileBytes(serviceFile, TextOf(services));
        PROCESS_INFORMATION runs[2];
        HWND boxes[2] = {};
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(StartApplier(layout, accounts[run], layout.app, 0, &runs[run]));
            boxes[run] = WaitForBox(runs[run].dwProcessId, BoxTimeoutMs);
        }
        // Both boxes up, then both confirmed at once.
        for (HWND box : boxes)
            if (box != nullptr)
                PressOk(box);
        for (int run = 0; run < 2; ++run) {
            EXPECT_NE(boxes[run], nullptr) << "no box of run " << run + 1;
            const ProcessWatch watch = {EndTimeoutMs, EndTimeoutMs, nullptr, nullptr, 99, nullptr};
            EXPECT_EQ(WatchUntilEnd(runs[run].hProcess, watch).outcome, ProcessEnded);
            CloseStarted(&runs[run]);
        }

        const Profile profile = ProfileOf(ReadFileBytes(profileFile));
        const Profile service = ProfileOf(ReadFileBytes(serviceFile));
        if ((profile == applied[0] || profile == applied[1]) && service == services)
            continue;
        if (++roundsLost == 1)
            firstLoss = "round " + std::to_string(round) + ", the profile file:\n" +
                        Describe(profile) + "the service file:\n" + Describe(service);
    }
    EXPECT_EQ(roundsLost, 0) << "of " << Rounds << " rounds; the first that lost, " << firstLoss;
    RemoveLayout(layout);
}

// The lock of the layout's profile folder, as acctapply names it: from the full path of the
// folder that holds ondrel.cmp, in its long names (the layout's path may be a short 8.3
// spelling where the code page cannot spell the user's folder), case-folded.
HANDLE OpenProfileLock(const Layout &layout) {
    const std::wstring folder = FromAnsi(layout.isp);
    wchar_t full[WidePathBufferSize], longFull[WidePathBufferSize], folded[WidePathBufferSize];
    wchar_t name[ProfileLockNameSize];
    const DWORD length = GetFullPathNameW(folder.c_str(), WidePathBufferSize, full, nullptr);
    const DWORD longLength = GetLongPathNameW(full, longFull, WidePathBufferSize);
    if (length == 0 || length >= WidePathBufferSize || longLength == 0 ||
        longLength >= WidePathBufferSize ||
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, longFull, -1, folded, WidePathBufferSize) ==
            0 ||
        !FormProfileLockName(folded, name, ProfileLockNameSize))
        return nullptr;
    return CreateMutexW(nullptr, FALSE, name);
}

// Takes the lock and ends without letting it go, as a run that died in its writes would.
DWORD WINAPI TakeAndAbandon(void *lock) {
    return WaitForSingleObject(lock, INFINITE);
}

// A run whose lock another holds: one that ended without letting it go, or one that keeps it
// past the wait's limit. The profile is written all the same, and the lock taken where it was
// abandoned: then the test finds it let go properly, no longer abandoned.
TEST(AcctapplyProfileWrites, AnAbandonedOrKeptLockStillGetsTheProfileWritten) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    const struct {
        const char *what;
        bool abandoned; // else kept by this test for the whole run
    } cases[] = {
        {"abandoned", true},
        {"kept past the limit", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Layout layout = MakeLayout(false);
        const std::string profileFile = layout.isp + "\\ondrel.cmp";
        const std::string account = layout.root + "\\account.txt";
        WriteFileBytes(profileFile, TextOf(SeededProfile()));
        WriteFileBytes(account, std::string("username=") + Users[0] + "\n");
        HANDLE lock = OpenProfileLock(layout);
        ASSERT_NE(lock, nullptr);
        if (c.abandoned) {
            HANDLE taker = CreateThread(nullptr, 0, TakeAndAbandon, lock, 0, nullptr);
            ASSERT_NE(taker, nullptr);
            WaitForSingleObject(taker, INFINITE);
            CloseHandle(taker);
        } else {
            ASSERT_EQ(WaitForSingleObject(lock, 0), WAIT_OBJECT_0);
        }

        const RunResult run = RunApplier(layout, account);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.boxes.size(), 1u);
        const Profile profile = ProfileOf(ReadFileBytes(profileFile));
        EXPECT_TRUE(profile == AppliedProfile(Users[0])) << Describe(profile);
        if (c.abandoned) {
            EXPECT_EQ(WaitForSingleObject(lock, 0), WAIT_OBJECT_0)
                << "the run did not take the abandoned lock";
        }
        ReleaseMutex(lock);
        CloseHandle(lock);
        RemoveLayout(layout);
    }
}

} // namespace
