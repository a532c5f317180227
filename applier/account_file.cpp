// Reads the account file line by line and acts on its "username=" lines.
#include "applier.h"

#include <share.h>
#include <stdio.h>

namespace {

// The keys an account file may hold, in the order they are tested; only the first acts.
const char *const AccountKeys[] = {
    "username=", "email=", "dns-server=", "smtp-server=", "pop3-server=", "nntp-server=",
    "popname=",
};
constexpr size_t UserNameKey = 0;

char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

int MatchKey(const char *piece, const char *key, const char **value) {
    size_t i = 0;
    for (; key[i] != '\0'; ++i) {
        // A piece shorter than the key ends in its NUL, which matches no key character.
        if (FoldAsciiCase(piece[i]) != FoldAsciiCase(key[i]))
            return 0;
    }
    *value = piece + i;
    return 1;
}

void StripLineFeeds(char *piece) {
    size_t length = 0;
    while (piece[length] != '\0')
        ++length;
    while (length > 0 && piece[length - 1] == '\n')
        piece[--length] = '\0';
}

int ReadAccountPieces(const char *fileName, PieceHandler handle) {
    // Text mode: CR LF reads as LF, a lone CR stays, Ctrl-Z ends the file. Shared, so that
    // whoever else has the file open keeps it.
    FILE *file = _fsopen(fileName, "rt", _SH_DENYNO);
    if (file == nullptr)
        return 0;

    char piece[TextBufferSize];
    while (!feof(file)) {
        if (fgets(piece, sizeof piece, file) == nullptr) {
            if (ferror(file))
                break; // a stream that can neither be read nor is at its end: stop here
            continue;
        }
        StripLineFeeds(piece);
        handle(piece);
    }
    fclose(file);
    return 1;
}

void ApplyAccountLine(const char *piece) {
    for (size_t k = 0; k < sizeof AccountKeys / sizeof AccountKeys[0]; ++k) {
        const char *value = nullptr;
        if (!MatchKey(piece, AccountKeys[k], &value))
            continue;
        if (k == UserNameKey) {
            ApplyUserName(value);
            WriteDialUpProfile(value);
        }
        return; // the first key that matches decides
    }
}

int ReadAccountFile(const char *fileName) { return ReadAccountPieces(fileName, ApplyAccountLine); }
