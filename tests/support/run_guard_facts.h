// What run_guard.h decides on, read from this process and the machine.
#pragma once

#include <string>

#include "run_guard.h"

// The current user's SID as a string ("S-1-5-21-..."), from the process's token; "" when it
// cannot be read.
std::wstring CurrentUserSid();

// C:\isp-tools-throwaway-prefix.txt, on the drive that holds the Windows folder.
std::wstring ThrowawayMarkerPath();

// The facts for a program whose cases are listed only (listingOnly) or run, with the
// runner's mutex and the marker file named.
GuardFacts ReadGuardFacts(bool listingOnly, const std::wstring &kitMutexName,
                          const std::wstring &markerPath);
