// Names the lock that serialises the dial-up profile's writes of one profile folder between
// acctapply's processes.
#include "applier_logic.h"

#include <stdint.h>

namespace {

constexpr wchar_t LockNamePrefix[] = L"Local\\isp-tools-acctapply-profile-";
constexpr size_t PrefixLength = sizeof LockNamePrefix / sizeof LockNamePrefix[0] - 1;
constexpr size_t HashDigits = 16;
static_assert(PrefixLength + HashDigits + 1 == ProfileLockNameSize, "the lock name's size");

// FNV-1a over the path's UTF-16 code units, low byte first: a name of fixed length for a
// path of any length, which a kernel object's name could not hold whole, nor its backslashes.
uint64_t PathHash(const wchar_t *path) {
    constexpr uint64_t Offset = 14695981039346656037ull;
    constexpr uint64_t Prime = 1099511628211ull;
    uint64_t hash = Offset;
    for (; *path != L'\0'; ++path) {
        const unsigned unit = static_cast<unsigned>(*path) & 0xFFFFu;
        hash = (hash ^ (unit & 0xFFu)) * Prime;
        hash = (hash ^ (unit >> 8)) * Prime;
    }
    return hash;
}

} // namespace

bool FormProfileLockName(const wchar_t *foldedFolder, wchar_t *name, size_t nameSize) {
    if (nameSize < ProfileLockNameSize)
        return false;
    for (size_t i = 0; i < PrefixLength; ++i)
        name[i] = LockNamePrefix[i];
    const uint64_t hash = PathHash(foldedFolder);
    for (size_t i = 0; i < HashDigits; ++i)
        name[PrefixLength + i] = L"0123456789abcdef"[(hash >> (4 * (HashDigits - 1 - i))) & 0xF];
    name[PrefixLength + HashDigits] = L'\0';
    return true;
}
