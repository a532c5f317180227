// The stand-in companion (watched_companion.cpp), watched: put in place of brenvik.exe, and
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
// naming it when it is not found. held: each start it makes from then on stays at work,
// before it reads its messages, until ReleaseCompanions lets it go; otherwise it goes on at
// once.
testing::AssertionResult PlaceWatchedCompanion(const std::wstring &folder, bool held);
CompanionLog ReadCompanionLog(const std::wstring &folder);
// The log once it holds this many starts, or as it stands when none came for limitMs.
CompanionLog WaitForCompanionStarts(const std::wstring &folder, size_t starts, DWORD limitMs);
// Waits for this many starts, lets the held companions go and waits until they have ended,
// so that their files can be removed.
testing::AssertionResult ReleaseCompanions(const std::wstring &folder, size_t starts,
                                           DWORD limitMs);
