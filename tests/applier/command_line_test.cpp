// Finding the account file's name in the command-line tail.
#include <gtest/gtest.h>

#include <string>

#include "applier_logic.h"
#include "code_page.h"

namespace {

struct TailCase {
    const char *tail;
    const char *name; // nullptr: no file named
};

const TailCase TailCases[] = {
    {"account.txt", "account.txt"},
    // Unquoted: the whole tail, blanks inside and at the end included.
    {"C:\\Users\\Max M\\account.txt", "C:\\Users\\Max M\\account.txt"},
    {"account.txt  ", "account.txt  "},
    {"account.txt \"x\"", "account.txt \"x\""},
    // Quoted: up to the next quote, whatever follows it.
    {"\"C:\\Users\\Max M\\account.txt\"", "C:\\Users\\Max M\\account.txt"},
    {"\"C:\\a b.txt\" more words", "C:\\a b.txt"},
    {"\"unclosed name.txt", "unclosed name.txt"},
    {"", nullptr},
    {"\"\"", nullptr},
    {"\"", nullptr},
};

TEST(AccountFileName, TakesTheWholeTailOrTheQuotedName) {
    for (const TailCase &c : TailCases) {
        SCOPED_TRACE(c.tail);
        char buffer[TextBufferSize];
        const char *name = AccountFileName(c.tail, buffer);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
    char buffer[TextBufferSize];
    EXPECT_EQ(AccountFileName(static_cast<const char *>(nullptr), buffer), nullptr);
}

// The wide tail by the same rule, so that both command lines give the same name.
TEST(AccountFileName, TheWideTailByTheSameRule) {
    for (const TailCase &c : TailCases) {
        SCOPED_TRACE(c.tail);
        wchar_t buffer[TextBufferSize];
        const std::wstring tail = Widen(c.tail);
        const wchar_t *name = AccountFileName(tail.c_str(), buffer);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::wstring(name), Widen(c.name));
        }
    }
    wchar_t buffer[TextBufferSize + 1];
    buffer[TextBufferSize] = L'#';
    const std::wstring longest(TextMaxLength, L'\u0141');
    EXPECT_EQ(std::wstring(AccountFileName((L"\"" + longest + L"\"").c_str(), buffer)), longest);
    EXPECT_EQ(AccountFileName((L"\"" + longest + L"x\"").c_str(), buffer), nullptr);
    EXPECT_EQ(buffer[TextBufferSize], L'#');
    EXPECT_EQ(AccountFileName(static_cast<const wchar_t *>(nullptr), buffer), nullptr);
}

TEST(AccountFileName, QuotedNameMustFitTheBuffer) {
    char buffer[TextBufferSize + 1];
    buffer[TextBufferSize] = '#'; // a guard byte behind the buffer's end

    std::string longest(TextMaxLength, 'n');
    EXPECT_STREQ(AccountFileName(("\"" + longest + "\"").c_str(), buffer), longest.c_str());

    std::string tooLong(TextBufferSize, 'n');
    EXPECT_EQ(AccountFileName(("\"" + tooLong + "\"").c_str(), buffer), nullptr);
    EXPECT_EQ(buffer[TextBufferSize], '#');

    // Unquoted, the tail is passed on as it is, however long.
    std::string tail(1000, 't');
    EXPECT_EQ(AccountFileName(tail.c_str(), buffer), tail.c_str());
}

} // namespace
