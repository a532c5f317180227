// Whether a test program that changes the current user's settings (registry values, files
// outside its own %TEMP%) may run: only where something saves and puts back what it changes,
// or where nothing of it is anyone's.
//   - started by the test kit's runner, which holds the mutex Local\isp-tools-testkit-<SID>
//     for the whole run (after saving what the tests change) and names it in
//     ISP_TOOLS_KIT_RUN for the programs it starts;
//   - run in the project's throwaway Wine prefix (scripts/wine-session), whose random token
//     stands both in ISP_TOOLS_THROWAWAY_PREFIX and in C:\isp-tools-throwaway-prefix.txt.
// Listing the cases (--gtest_list_tests, as CTest's discovery does) changes nothing and is
// always allowed.
#pragma once

#include <string>

// What the decision rests on, as read from the process's environment and the machine.
struct GuardFacts {
    bool listingOnly;            // the cases are only listed
    bool kitRunSet;              // ISP_TOOLS_KIT_RUN is set...
    std::wstring kitRun;         // ...to this
    std::wstring kitMutexName;   // the runner's mutex for this user, "" when the SID is unknown
    bool kitMutexOpens;          // a mutex of that name exists (the runner is running)
    bool throwawaySet;           // ISP_TOOLS_THROWAWAY_PREFIX is set...
    std::wstring throwawayToken; // ...to this
    bool markerRead;             // the throwaway prefix's marker file was read...
    std::string markerText;      // ...and holds this
};

enum class GuardVerdict {
    ListingOnly,     // nothing runs, nothing changes
    KitRun,          // the runner saved what the tests change and puts it back
    ThrowawayPrefix, // the prefix is thrown away after the session
    Refused,         // nothing may run
};
GuardVerdict DecideGuard(const GuardFacts &facts);

// The runner's mutex for the user of this SID string ("S-1-5-21-..."): "" for an empty SID.
std::wstring KitRunMutexName(const std::wstring &sid);

// The marker file's text as a token: without a closing line break; "" when it is not a token
// (letters and digits only, 16 to 128 of them), so that an empty or damaged file matches
// nothing.
std::wstring MarkerToken(const std::string &text);

// What a refused program says: why it did not run, that nothing was changed, and how to run
// it through the kit's runner. program is its file name without ".exe".
std::string RefusalMessage(const std::string &program);
