// Host stand-ins for the registry and profile writers: they check what the reader hands them
// (a terminated user name of at most 246 characters, no LF at its end, the same name for the
// profile as for the registry) and record it.
#include "user_name_stub.h"

#include "fuzz_support.h"

UserNameCalls userNameCalls;

void ApplyUserName(const char *userName, const CompanionPath &) {
    FUZZ_CHECK(TerminatedWithin(userName, MaxUserNameLength + 1));
    const size_t length = strlen(userName);
    FUZZ_CHECK(length == 0 || userName[length - 1] != '\n');
    // Every earlier user name went into the profile, or, in a run without it, none did.
    FUZZ_CHECK(userNameCalls.profiles == userNameCalls.applied || userNameCalls.profiles == 0);
    memcpy(userNameCalls.lastName, userName, length + 1);
    ++userNameCalls.applied;
}

void WriteDialUpProfile(const char *userName) {
    FUZZ_CHECK(userNameCalls.profiles + 1 == userNameCalls.applied); // after ApplyUserName
    FUZZ_CHECK(TerminatedWithin(userName, MaxUserNameLength + 1));
    FUZZ_CHECK(strcmp(userName, userNameCalls.lastName) == 0);
    ++userNameCalls.profiles;
}
