// The command-line tail that both programs read their argument from.
#include <gtest/gtest.h>

#include <string>

#include "common_logic.h"

namespace {

struct TailCase {
    const char *line;
    const char *tail;
};

const TailCase TailCases[] = {
    // Quoted name: up to and including the closing quote, whatever follows it.
    {"\"C:\\isp\\app\\acctapply.exe\" C:\\isp\\acc.txt", "C:\\isp\\acc.txt"},
    {"\"C:\\Program Files\\isp\\acctapply.exe\" acc.txt", "acc.txt"},
    {"\"C:\\isp\\backdrop.exe\"101", "101"},
    {"\"C:\\isp\\acctapply.exe\"", ""},
    {"\"unclosed name.exe acc.txt", ""},
    {"\"\" acc.txt", "acc.txt"},
    // Inside the quotes blanks, tabs and high bytes all belong to the name.
    {"\"C:\\Zubeh\xF6r\\my app\t.exe\" acc.txt", "acc.txt"},
    // Unquoted name: up to the first byte of code 32 or less.
    {"C:\\isp\\app\\acctapply.exe C:\\isp\\acc.txt", "C:\\isp\\acc.txt"},
    {"acctapply.exe", ""},
    {"acctapply.exe\tacc.txt", "acc.txt"},
    {"acctapply.exe\x01\x1f acc.txt", "acc.txt"},
    {"acct\x7F.exe acc.txt", "acc.txt"}, // DEL is above 32: part of the name
    {" acc.txt", "acc.txt"},             // a blank first: the name is empty
    // Bytes from 0x80 up belong to the name in every code page.
    {"C:\\isp\\Zubeh\xF6r\\acctapply.exe C:\\isp\\acc.txt", "C:\\isp\\acc.txt"},
    {"C:\\Zubeh\xF6r\\backdrop.exe 101", "101"},
    {"C:\\\x95\\ \x83\x5C.exe acc.txt", "\x83\x5C.exe acc.txt"}, // 932: a blank ends the name
    {"C:\\\xFF\x80\xA0.exe 101", "101"},
    // 65001: 日本 in three bytes a letter, 𠮷 in four, none of them below 0x80.
    {"C:\\\xE6\x97\xA5\xE6\x9C\xAC\\acctapply.exe konto.txt", "konto.txt"},
    {"C:\\\xF0\xA0\xAE\xB7\\backdrop.exe 101", "101"},
    // After the name, blanks and control characters are skipped; the rest stays as it is.
    {"a.exe  \t\r\n acc.txt  ", "acc.txt  "},
    {"a.exe \"C:\\my files\\acc.txt\"", "\"C:\\my files\\acc.txt\""},
    {"a.exe \xF6.txt", "\xF6.txt"},
    {"a.exe \t ", ""},
    {"", ""},
};

TEST(CommandLineTail, SkipsTheNameAndTheBlanksAfterIt) {
    for (const TailCase &c : TailCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.line))); // its bytes escaped
        const char *tail = CommandLineTail(c.line);
        ASSERT_NE(tail, nullptr);
        EXPECT_STREQ(tail, c.tail);
        // Always a suffix of the line itself, never a copy.
        std::string line(c.line);
        EXPECT_GE(tail, c.line);
        EXPECT_LE(tail, c.line + line.size());
    }
    EXPECT_EQ(CommandLineTail(static_cast<const char *>(nullptr)), nullptr);
}

// Each byte as the wide character of the same code: the codes that the rule compares stay.
std::wstring ByteForByte(const char *bytes) {
    std::wstring wide;
    for (const char *p = bytes; *p != '\0'; ++p)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

// The wide command line by the same rule, so that both name the same file.
TEST(CommandLineTail, TheWideLineByTheSameRule) {
    for (const TailCase &c : TailCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.line))); // its bytes escaped
        const std::wstring line = ByteForByte(c.line);
        const wchar_t *tail = CommandLineTail(line.c_str());
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(std::wstring(tail), ByteForByte(c.tail));
        EXPECT_GE(tail, line.c_str());
        EXPECT_LE(tail, line.c_str() + line.size());
    }
    // Characters beyond one byte are never blanks either.
    EXPECT_EQ(std::wstring(CommandLineTail(L"C:\\\u0141ukasz\u3000\u8868.exe konto.txt")),
              L"konto.txt");
    // Nor are the two halves of a letter beyond the Basic Multilingual Plane (𠮷).
    EXPECT_EQ(std::wstring(CommandLineTail(L"C:\\\U00020BB7\\acctapply.exe konto.txt")),
              L"konto.txt");
    EXPECT_EQ(CommandLineTail(static_cast<const wchar_t *>(nullptr)), nullptr);
}

} // namespace
