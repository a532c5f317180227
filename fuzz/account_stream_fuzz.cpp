// The reader over any stream, as the runtime's text mode leaves it, each piece handed to
// HandleAccountLine: pieces are terminated, at most 255 characters, each but the last ends with
// an LF or is full, and put together they give the stream back; a "username=" piece hands its
// user name to the line handler once, every other piece hands nothing. The target's own line
// handler checks what it gets: a terminated text of at most 246 characters inside the piece's
// own block, right behind the key, without an LF at its end, and the value less its LFs.
#include "applier_logic.h"

#include "fuzz_support.h"

namespace {

// The longest user name: a piece of 255 characters less the key "username=".
constexpr size_t MaxUserNameLength = TextMaxLength - 9;

// The stream's text as the pieces give it back, and the state of the walk through them.
struct ReadState {
    char *joined;
    size_t joinedLength;
    bool holdsNul;     // a NUL in the stream hides the rest of its piece
    bool lastWasShort; // the previous piece neither ended with an LF nor was full
};
ReadState state;

// What the line handler was handed for the current piece.
struct HandedNames {
    const char *piece; // the piece's own block, as the reader handed it on
    size_t pieceLength;
    int count;                     // user names handed for this piece
    char lastName[TextBufferSize]; // the latest of them
};

void RecordUserName(const char *userName, void *context) {
    HandedNames *handed = static_cast<HandedNames *>(context);
    // Within the piece, behind its key, and terminated there: no read or write past its block.
    FUZZ_CHECK(userName >= handed->piece + 9);
    FUZZ_CHECK(userName <= handed->piece + handed->pieceLength);
    FUZZ_CHECK(TerminatedWithin(userName, MaxUserNameLength + 1));
    const size_t length = strlen(userName);
    FUZZ_CHECK(userName + length <= handed->piece + handed->pieceLength);
    FUZZ_CHECK(length == 0 || userName[length - 1] != '\n');
    memcpy(handed->lastName, userName, length + 1);
    ++handed->count;
}

void CheckAndHandle(char *piece, void *) {
    FUZZ_CHECK(TerminatedWithin(piece, TextBufferSize));
    const size_t length = strlen(piece);
    FUZZ_CHECK(state.holdsNul || !state.lastWasShort); // only the last piece may stop short
    state.lastWasShort = length < TextMaxLength && (length == 0 || piece[length - 1] != '\n');
    memcpy(state.joined + state.joinedLength, piece, length);
    state.joinedLength += length;

    // The line handler gets the piece in a block of its own size, so that any read or write
    // behind the piece's NUL leaves the block.
    char *own = static_cast<char *>(malloc(length + 1));
    memcpy(own, piece, length + 1);
    size_t valueOffset = 0;
    const bool isUserName = MatchKey(piece, "username=", &valueOffset) == 1;
    const char *value = piece + valueOffset;
    HandedNames handed = {own, length, 0, ""};
    AccountLineHandler lines = {RecordUserName, &handed};
    HandleAccountLine(own, &lines);
    if (isUserName) {
        FUZZ_CHECK(handed.count == 1);
        size_t valueLength = strlen(value);
        while (valueLength > 0 && value[valueLength - 1] == '\n')
            --valueLength;
        FUZZ_CHECK(strlen(handed.lastName) == valueLength);
        FUZZ_CHECK(memcmp(handed.lastName, value, valueLength) == 0);
    } else {
        FUZZ_CHECK(handed.count == 0);
    }
    free(own);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0; // the host's memory streams need at least one byte
    unsigned char *content = CopyBytes(data, size);
    FILE *stream = fmemopen(content, size, "r");
    FUZZ_CHECK(stream != nullptr);

    const bool holdsNul = memchr(data, '\0', size) != nullptr;
    state = ReadState{static_cast<char *>(malloc(size + 1)), 0, holdsNul, false};
    int context = 0;
    FUZZ_CHECK(ReadAccountStream(stream, CheckAndHandle, &context) == 1);
    fclose(stream);

    if (!holdsNul) {
        FUZZ_CHECK(state.joinedLength == size);
        FUZZ_CHECK(memcmp(state.joined, data, size) == 0);
    }
    free(state.joined);
    free(content);
    return 0;
}
