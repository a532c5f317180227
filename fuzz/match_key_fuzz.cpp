// MatchKey over any piece and any key, and over the piece with each key of the account file:
// a match exactly when the piece begins with the key's characters, A-Z and a-z alike and no
// other character folded, and then the value is the rest of the piece behind the key.
// Input: one byte for the key's length (up to 31), the key, then the piece.
#include "applier_logic.h"

#include "fuzz_support.h"

namespace {

const char *const AccountKeys[] = {"username=",    "email=",       "dns-server=", "smtp-server=",
                                   "pop3-server=", "nntp-server=", "popname="};

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

void CheckMatch(const char *piece, const char *key) {
    const size_t keyLength = strlen(key);
    bool begins = strlen(piece) >= keyLength;
    for (size_t i = 0; begins && i < keyLength; ++i)
        begins = Fold(piece[i]) == Fold(key[i]);

    size_t valueOffset = 0;
    const int matched = MatchKey(piece, key, &valueOffset);
    FUZZ_CHECK(matched == (begins ? 1 : 0));
    if (matched)
        FUZZ_CHECK(valueOffset == keyLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const size_t keyLength = data[0] % 32 < size - 1 ? data[0] % 32 : size - 1;
    char *key = CopyAsString(data + 1, keyLength);
    char *piece = CopyAsString(data + 1 + keyLength, size - 1 - keyLength);

    CheckMatch(piece, key);
    for (const char *accountKey : AccountKeys)
        CheckMatch(piece, accountKey);

    free(piece);
    free(key);
    return 0;
}
