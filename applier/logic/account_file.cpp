// Reads the account file line by line and hands the user name of each "username=" line on.
#include "applier_logic.h"

#include <stdio.h>
#include <string.h>

namespace {

// An account file's lines hold the keys "username=", "email=", "dns-server=", "smtp-server=",
// "pop3-server=", "nntp-server=" and "popname=", tested in that order, the first match
// deciding. Only "username=" acts, and it is tested first: a piece that does not begin with
// it is without effect whichever other key it holds, so those are never compared.
const char UserNameKey[] = "username=";

char FoldAsciiCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int MatchKey(const char *piece, const char *key, size_t *valueOffset) {
    size_t i = 0;
    for (; key[i] != '\0'; ++i) {
        // A piece shorter than the key ends in its NUL, which matches no key character.
        if (FoldAsciiCase(piece[i]) != FoldAsciiCase(key[i]))
            return 0;
    }
    *valueOffset = i;
    return 1;
}

void StripLineFeeds(char *piece) {
    size_t length = strlen(piece);
    while (length > 0 && piece[length - 1] == '\n')
        piece[--length] = '\0';
}

int ReadAccountStream(FILE *file, PieceHandler handle, void *context) {
    char piece[TextBufferSize];
    while (!feof(file)) {
        if (fgets(piece, sizeof piece, file) == nullptr) {
            if (ferror(file))
                return 0; // a stream that can neither be read nor is at its end: stop here
            continue;
        }
        handle(piece, context);
    }
    return 1;
}

void HandleAccountLine(char *piece, void *lineHandler) {
    size_t valueOffset = 0;
    if (!MatchKey(piece, UserNameKey, &valueOffset))
        return;
    // No key holds an LF, so the line end cannot change whether the key matches: it is
    // stripped from the user name alone, and other lines are never measured.
    char *userName = piece + valueOffset;
    StripLineFeeds(userName);
    const AccountLineHandler *handler = static_cast<const AccountLineHandler *>(lineHandler);
    handler->userName(userName, handler->context);
}
