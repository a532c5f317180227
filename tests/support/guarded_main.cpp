// The main of the test programs that change the current user's settings, in place of
// GoogleTest's own: the cases run only where run_guard.h allows, and a refused program
// changes nothing, says how to run it and ends with exit code 2.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "run_guard.h"
#include "run_guard_facts.h"

namespace {

constexpr int ExitRefused = 2;

// This program's file name without its folder and ".exe".
std::string ProgramName() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = length > 0 && length < MAX_PATH ? std::string(path, length) : "";
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name.empty() ? "this test program" : name;
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    const GuardFacts facts = ReadGuardFacts(
        GTEST_FLAG_GET(list_tests), KitRunMutexName(CurrentUserSid()), ThrowawayMarkerPath());
    if (DecideGuard(facts) == GuardVerdict::Refused) {
        const std::string message = RefusalMessage(ProgramName());
        fputs(message.c_str(), stderr);
        fflush(stderr);
        return ExitRefused;
    }
    return RUN_ALL_TESTS();
}
