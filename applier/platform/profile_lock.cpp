// The lock that serialises the dial-up profile's writes for one profile folder between
// acctapply's processes.
#include <windows.h>

#include "applier_platform.h"

namespace {

// Another run holds the lock only for its three writes, never while its box is up; a lock
// held longer belongs to a run that hangs, and the profile is written without it.
constexpr DWORD ProfileLockWaitMs = 10000;

// The folder that holds the profile file "..\ondrel.cmp", in full, in its long names (a run
// started through a short 8.3 spelling of the folder takes the same lock as one started
// through the long one) and case-folded as the file system compares names; false when it
// does not fit.
bool FoldedProfileFolder(wchar_t *folded, size_t size) {
    wchar_t folder[WidePathBufferSize];
    const DWORD length = GetFullPathNameW(L"..", WidePathBufferSize, folder, nullptr);
    if (length == 0 || length >= WidePathBufferSize)
        return false;
    wchar_t longFolder[WidePathBufferSize];
    const DWORD longLength = GetLongPathNameW(folder, longFolder, WidePathBufferSize);
    const wchar_t *spelled =
        longLength > 0 && longLength < WidePathBufferSize ? longFolder : folder;
    return LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, spelled, -1, folded,
                        static_cast<int>(size)) > 0;
}

} // namespace

void *TakeProfileLock() {
    wchar_t folder[WidePathBufferSize];
    wchar_t name[ProfileLockNameSize];
    if (!FoldedProfileFolder(folder, WidePathBufferSize) ||
        !FormProfileLockName(folder, name, ProfileLockNameSize))
        return nullptr;
    HANDLE lock = CreateMutexW(nullptr, FALSE, name);
    if (lock == nullptr)
        return nullptr;
    // An abandoned lock was let go by a run that ended in its writes: ours now, as any other.
    const DWORD waited = WaitForSingleObject(lock, ProfileLockWaitMs);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return lock;
    CloseHandle(lock);
    return nullptr;
}

void ReleaseProfileLock(void *lock) {
    if (lock == nullptr)
        return;
    ReleaseMutex(lock);
    CloseHandle(lock);
}
