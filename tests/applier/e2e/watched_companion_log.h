// The watched stand-in companion (watched_companion.cpp): put in place of brenvik.exe, and
// what it noted read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

struct CompanionStart {
    unsigned long processId;
    std::string commandLine; // UTF-8
    unsigned showWindow;     // STARTUPINFO's wShowWindow
    bool useShowWindow;      // STARTF_USESHOWWINDOW set
    std::string folder;      // its current folder when it started, UTF-8
};
struct CompanionLog {
    std::vector<CompanionStart> starts;
    std::vector<unsigned long> ready; // the process ids that got as far as their messages
};

// Copies the stand-in, one of the kit's helper programs, into folder as brenvik.exe; a failure
// naming it when it is not found. busyMs: how long each start works before it reads its
// messages.
testing::AssertionResult PlaceWatchedCompanion(const std::wstring &folder, DWORD busyMs);
CompanionLog ReadCompanionLog(const std::wstring &folder);
// Waits until as many starts as the log holds are ready, so that their file can be removed.
void WaitForCompanionsReady(const std::wstring &folder, DWORD limitMs);
