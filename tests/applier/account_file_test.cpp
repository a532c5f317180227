// The reading of the account file in pieces.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applier_platform.h"

namespace {

// What the reader is handed to pass on to its handler.
int readerContext;
int otherContext;

// Pieces seen by the handler of the current ReadAccountPieces call.
std::vector<std::string> pieces;
void CollectPiece(char *piece, void *) {
    pieces.push_back(piece);
}

std::string TempFileName() {
    char folder[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "acc", 0, name);
    return name;
}

std::vector<std::string> ReadPiecesOf(const std::string &content) {
    std::string name = TempFileName();
    FILE *file = fopen(name.c_str(), "wb");
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
    pieces.clear();
    EXPECT_EQ(ReadAccountPieces(name.c_str(), nullptr, CollectPiece, &readerContext), 1);
    DeleteFileA(name.c_str());
    return pieces;
}

using Pieces = std::vector<std::string>;

TEST(ReadAccountPieces, ReadsTextModeLines) {
    const struct {
        const char *what;
        std::string content;
        Pieces expected;
    } cases[] = {
        {"LF ends", "a=1\nusername=max\n", {"a=1\n", "username=max\n"}},
        {"CR LF ends", "a=1\r\nusername=max\r\n", {"a=1\n", "username=max\n"}},
        {"last line without end", "a=1\nusername=max", {"a=1\n", "username=max"}},
        {"empty lines", "\n\nx\n", {"\n", "\n", "x\n"}},
        {"lone CR stays", "username=a\rb\r\n", {"username=a\rb\n"}},
        {"CR-only ends make one line", "a=1\rb=2\r", {"a=1\rb=2\r"}},
        {"Ctrl-Z ends the file", std::string("username=a\n\x1Ausername=b\n"), {"username=a\n"}},
        {"Ctrl-Z inside a line",
         std::string("username=a\x1A"
                     "bc\n"),
         {"username=a"}},
        {"NUL ends what the piece shows", std::string("ab\0cd\nx\n", 8), {"ab", "x\n"}},
        {"empty file", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadPiecesOf(c.content), c.expected);
    }
}

TEST(ReadAccountPieces, CutsLongLinesInto255CharacterPieces) {
    // 300 characters: a piece of 255 and one of 45, each tested on its own.
    std::string line = std::string(255, 'x') + "username=" + std::string(36, 'y');
    EXPECT_EQ(ReadPiecesOf(line + "\n"), (Pieces{std::string(255, 'x'), line.substr(255) + "\n"}));

    // Exactly 255 characters and its LF: the LF comes as a piece of its own.
    std::string full(255, 'z');
    EXPECT_EQ(ReadPiecesOf(full + "\nnext\n"), (Pieces{full, "\n", "next\n"}));

    // A 1 MiB line arrives as 4,112 full pieces and the rest.
    std::string huge(1 << 20, 'h');
    Pieces read = ReadPiecesOf(huge + "\nusername=after\n");
    ASSERT_EQ(read.size(), (1u << 20) / 255 + 2);
    EXPECT_EQ(read.front(), std::string(255, 'h'));
    EXPECT_EQ(read[read.size() - 2], std::string((1 << 20) % 255, 'h') + "\n");
    EXPECT_EQ(read.back(), "username=after\n");
}

TEST(ReadAccountPieces, FileThatCannotBeOpened) {
    pieces.clear();
    EXPECT_EQ(
        ReadAccountPieces("C:\\no such folder\\account.txt", nullptr, CollectPiece, &readerContext),
        0);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    EXPECT_EQ(ReadAccountPieces(folder, nullptr, CollectPiece, &readerContext),
              0); // a folder is not a file
    EXPECT_EQ(ReadAccountPieces("\"C:\\quoted.txt\"", nullptr, CollectPiece, &readerContext), 0);
    EXPECT_TRUE(pieces.empty());
}

TEST(ReadAccountPieces, SharesTheFileWithWriters) {
    std::string name = TempFileName();
    HANDLE writer = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(writer, "username=open\n", 14, &written, nullptr);
    pieces.clear();
    EXPECT_EQ(ReadAccountPieces(name.c_str(), nullptr, CollectPiece, &readerContext), 1);
    CloseHandle(writer);
    DeleteFileA(name.c_str());
    EXPECT_EQ(pieces, Pieces{"username=open\n"});
}

// Each handler call gets the context that the reader was given.
std::vector<void *> contextsSeen;
void CollectContext(char *, void *context) {
    contextsSeen.push_back(context);
}

// A wide name is opened as the ANSI one is, in text mode and shared, and it alone: where it
// names no file, the ANSI name is not tried, since it would be a misspelling of it.
TEST(ReadAccountPieces, ByTheWideNameWhenOneIsGiven) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring wide =
        std::wstring(folder) + L"\u0141ukasz-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::string ansi = TempFileName(); // a file that is there, and must not be read
    FILE *other = fopen(ansi.c_str(), "wb");
    fputs("username=other\n", other);
    fclose(other);
    FILE *own = _wfopen(wide.c_str(), L"wb");
    ASSERT_NE(own, nullptr);
    fputs("a=1\r\nusername=\xC5\x81ukasz\r\nlast\x1Ausername=late\n", own);
    fclose(own);

    pieces.clear();
    EXPECT_EQ(ReadAccountPieces(ansi.c_str(), wide.c_str(), CollectPiece, &readerContext), 1);
    EXPECT_EQ(pieces, (Pieces{"a=1\n", "username=\xC5\x81ukasz\n", "last"}));

    contextsSeen.clear();
    EXPECT_EQ(ReadAccountPieces(ansi.c_str(), wide.c_str(), CollectContext, &otherContext), 1);
    EXPECT_EQ(contextsSeen, std::vector<void *>(3, &otherContext));

    DeleteFileW(wide.c_str());
    pieces.clear();
    EXPECT_EQ(ReadAccountPieces(ansi.c_str(), wide.c_str(), CollectPiece, &readerContext), 0);
    EXPECT_TRUE(pieces.empty());
    DeleteFileA(ansi.c_str());
}

} // namespace

namespace {

// The pipe's server side: hands the reader one line, waits until the reader has it, then
// breaks the connection, so that the next read fails without the stream being at its end.
const char PipeName[] = "\\\\.\\pipe\\acctapply-read-error";
HANDLE pieceSeen;
void CollectPieceAndSignal(char *piece, void *) {
    pieces.push_back(piece);
    SetEvent(pieceSeen);
}

DWORD WINAPI ServeOneLineThenDisconnect(void *pipe) {
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
        return 1;
    DWORD written = 0;
    WriteFile(pipe, "username=first\n", 15, &written, nullptr);
    WaitForSingleObject(pieceSeen, 10000);
    DisconnectNamedPipe(pipe);
    return 0;
}

TEST(ReadAccountPieces, StopsAtAReadError) {
    HANDLE pipe = CreateNamedPipeA(PipeName, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    pieceSeen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE server = CreateThread(nullptr, 0, ServeOneLineThenDisconnect, pipe, 0, nullptr);

    pieces.clear();
    EXPECT_EQ(ReadAccountPieces(PipeName, nullptr, CollectPieceAndSignal, &readerContext), 1);
    EXPECT_EQ(pieces, Pieces{"username=first\n"});

    WaitForSingleObject(server, 10000);
    CloseHandle(server);
    CloseHandle(pieceSeen);
    CloseHandle(pipe);
}

} // namespace
