// The reader over any stream, as the runtime's text mode leaves it, each piece handed to
// ApplyAccountLine: pieces are terminated, at most 255 characters, each but the last ends with
// an LF or is full, and put together they give the stream back; a "username=" piece hands its
// value, less the LFs at its end, to ApplyUserName and then, when the profile is to be written,
// to WriteDialUpProfile, once each (the stand-ins check what they get), every other piece to
// neither.
#include "applier.h"
#include "user_name_stub.h"

#include "fuzz_support.h"

namespace {

// The stream's text as the pieces give it back, and the state of the walk through them.
struct ReadState {
    char *joined;
    size_t joinedLength;
    bool holdsNul;     // a NUL in the stream hides the rest of its piece
    bool lastWasShort; // the previous piece neither ended with an LF nor was full
};
ReadState state;

void CheckAndApply(char *piece, const ApplySettings &settings) {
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
    const int applied = userNameCalls.applied;
    const int profiles = userNameCalls.profiles;
    ApplyAccountLine(own, settings);
    if (isUserName) {
        FUZZ_CHECK(userNameCalls.applied == applied + 1);
        FUZZ_CHECK(userNameCalls.profiles == profiles + (settings.withProfile ? 1 : 0));
        size_t valueLength = strlen(value);
        while (valueLength > 0 && value[valueLength - 1] == '\n')
            --valueLength;
        FUZZ_CHECK(strlen(userNameCalls.lastName) == valueLength);
        FUZZ_CHECK(memcmp(userNameCalls.lastName, value, valueLength) == 0);
    } else {
        FUZZ_CHECK(userNameCalls.applied == applied && userNameCalls.profiles == profiles);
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
    userNameCalls.applied = 0;
    userNameCalls.profiles = 0;
    // The first byte decides whether the profile is written, so that both ways are fuzzed.
    const ApplySettings settings = {(data[0] & 1) != 0, {"", L""}};
    FUZZ_CHECK(ReadAccountStream(stream, CheckAndApply, settings) == 1);
    fclose(stream);

    if (!holdsNul) {
        FUZZ_CHECK(state.joinedLength == size);
        FUZZ_CHECK(memcmp(state.joined, data, size) == 0);
    }
    free(state.joined);
    free(content);
    return 0;
}
