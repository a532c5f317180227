// The guard of the test programs that change the user's settings: the decision on plain
// facts, and the facts as read from a mutex, variables and a marker file of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "code_page.h"
#include "run_guard.h"
#include "run_guard_facts.h"

namespace {

const wchar_t OwnMutex[] = L"Local\\isp-tools-testkit-S-1-5-21-1-2-3-1001";
const char Token[] = "0123456789abcdef0123456789ABCDEF";

GuardFacts Nothing() {
    GuardFacts facts{};
    facts.kitMutexName = OwnMutex;
    return facts;
}

TEST(RunGuard, RunsOnlyUnderTheRunnersMutexOrInTheThrowawayPrefix) {
    const std::wstring token = Widen(Token);
    struct Case {
        const char *what;
        GuardFacts facts;
        GuardVerdict verdict;
    };
    std::vector<Case> cases;
    auto add = [&](const char *what, GuardVerdict verdict, auto change) {
        GuardFacts facts = Nothing();
        change(facts);
        cases.push_back({what, facts, verdict});
    };
    add("started by hand", GuardVerdict::Refused, [](GuardFacts &) {});
    add("listing the cases only", GuardVerdict::ListingOnly,
        [](GuardFacts &f) { f.listingOnly = true; });
    add("by the runner", GuardVerdict::KitRun, [](GuardFacts &f) {
        f.kitRunSet = true;
        f.kitRun = OwnMutex;
        f.kitMutexOpens = true;
    });
    add("the runner's variable, but no runner holds the mutex", GuardVerdict::Refused,
        [](GuardFacts &f) {
            f.kitRunSet = true;
            f.kitRun = OwnMutex;
        });
    add("another user's runner", GuardVerdict::Refused, [](GuardFacts &f) {
        f.kitRunSet = true;
        f.kitRun = L"Local\\isp-tools-testkit-S-1-5-21-1-2-3-1002";
        f.kitMutexOpens = true;
    });
    add("the user's SID unknown", GuardVerdict::Refused, [](GuardFacts &f) {
        f.kitRunSet = true;
        f.kitMutexName.clear();
        f.kitMutexOpens = true;
    });
    add("the prefix's token", GuardVerdict::ThrowawayPrefix, [&](GuardFacts &f) {
        f.throwawaySet = true;
        f.throwawayToken = token;
        f.markerRead = true;
        f.markerText = Token;
    });
    add("the prefix's token, the file with a line break", GuardVerdict::ThrowawayPrefix,
        [&](GuardFacts &f) {
            f.throwawaySet = true;
            f.throwawayToken = token;
            f.markerRead = true;
            f.markerText = std::string(Token) + "\r\n";
        });
    add("another token", GuardVerdict::Refused, [&](GuardFacts &f) {
        f.throwawaySet = true;
        f.throwawayToken = token.substr(1) + L"0";
        f.markerRead = true;
        f.markerText = Token;
    });
    add("the token, but no marker file", GuardVerdict::Refused, [&](GuardFacts &f) {
        f.throwawaySet = true;
        f.throwawayToken = token;
    });
    add("a marker file, but no token", GuardVerdict::Refused, [&](GuardFacts &f) {
        f.markerRead = true;
        f.markerText = Token;
    });
    add("an empty token and an empty file", GuardVerdict::Refused, [](GuardFacts &f) {
        f.throwawaySet = true;
        f.markerRead = true;
    });
    add("a short token", GuardVerdict::Refused, [](GuardFacts &f) {
        f.throwawaySet = true;
        f.throwawayToken = L"1";
        f.markerRead = true;
        f.markerText = "1";
    });
    add("a token with other characters", GuardVerdict::Refused, [](GuardFacts &f) {
        f.throwawaySet = true;
        f.throwawayToken = L"0123456789abcdef 0123456789abcdef";
        f.markerRead = true;
        f.markerText = "0123456789abcdef 0123456789abcdef";
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<int>(DecideGuard(c.facts)), static_cast<int>(c.verdict));
    }
}

TEST(RunGuard, RefusalSaysHowToRunTheProgramThroughTheRunner) {
    const std::string message = RefusalMessage("acctapply_e2e_tests");
    EXPECT_NE(message.find("not run, and nothing changed."), std::string::npos) << message;
    EXPECT_NE(message.find("run-tests.cmd --only acctapply_e2e_tests\n"), std::string::npos)
        << message;
    EXPECT_NE(message.find("run-tests.cmd --only acctapply_e2e_tests --filter"), std::string::npos)
        << message;
}

// Variables set for one test and put back after it.
class GuardVariables : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            wchar_t value[512];
            const DWORD length = GetEnvironmentVariableW(Names[i], value, 512);
            wasSet[i] = length > 0 && length < 512;
            if (wasSet[i])
                saved[i] = value;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i)
            SetEnvironmentVariableW(Names[i], wasSet[i] ? saved[i].c_str() : nullptr);
    }
    static constexpr const wchar_t *Names[2] = {L"ISP_TOOLS_KIT_RUN",
                                                L"ISP_TOOLS_THROWAWAY_PREFIX"};
    bool wasSet[2] = {};
    std::wstring saved[2];
};

TEST_F(GuardVariables, TheRunnersMutexCountsOnlyWhileItIsHeld) {
    // A name of this test's own, so that a runner's mutex around this run does not count.
    const std::wstring name = KitRunMutexName(CurrentUserSid()) + L"-guard-test-" +
                              std::to_wstring(GetCurrentProcessId());
    const std::wstring noMarker = L"C:\\no-such-folder\\no-marker.txt";
    SetEnvironmentVariableW(L"ISP_TOOLS_THROWAWAY_PREFIX", nullptr);
    SetEnvironmentVariableW(L"ISP_TOOLS_KIT_RUN", name.c_str());
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, name, noMarker)), GuardVerdict::Refused);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, name, noMarker)), GuardVerdict::KitRun);
    SetEnvironmentVariableW(L"ISP_TOOLS_KIT_RUN", nullptr);
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, name, noMarker)), GuardVerdict::Refused);
    EXPECT_EQ(DecideGuard(ReadGuardFacts(true, name, noMarker)), GuardVerdict::ListingOnly);
    CloseHandle(mutex);
    SetEnvironmentVariableW(L"ISP_TOOLS_KIT_RUN", name.c_str());
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, name, noMarker)), GuardVerdict::Refused);
}

TEST_F(GuardVariables, TheThrowawayTokenMustMatchTheMarkerFile) {
    wchar_t folder[MAX_PATH], marker[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"grd", 0, marker), 0u);
    HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, Token, static_cast<DWORD>(strlen(Token)), &written, nullptr);
    CloseHandle(file);

    SetEnvironmentVariableW(L"ISP_TOOLS_KIT_RUN", nullptr);
    SetEnvironmentVariableW(L"ISP_TOOLS_THROWAWAY_PREFIX", Widen(Token).c_str());
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, L"", marker)), GuardVerdict::ThrowawayPrefix);
    SetEnvironmentVariableW(L"ISP_TOOLS_THROWAWAY_PREFIX", L"0123456789abcdef0123456789abcdeX");
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, L"", marker)), GuardVerdict::Refused);
    SetEnvironmentVariableW(L"ISP_TOOLS_THROWAWAY_PREFIX", Widen(Token).c_str());
    DeleteFileW(marker);
    EXPECT_EQ(DecideGuard(ReadGuardFacts(false, L"", marker)), GuardVerdict::Refused);
}

TEST(RunGuard, TheRunnersMutexIsNamedAfterTheUsersSid) {
    const std::wstring sid = CurrentUserSid();
    EXPECT_EQ(sid.compare(0, 4, L"S-1-"), 0) << Narrow(sid);
    EXPECT_EQ(KitRunMutexName(L""), L""); // no name that a variable could match by accident
}

} // namespace
