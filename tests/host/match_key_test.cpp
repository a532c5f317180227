// Key matching and the line feeds stripped from a piece of the account file.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "applier_logic.h"

namespace {

struct KeyCase {
    const char *piece;
    const char *key;
    const char *value; // nullptr: no match
};

const KeyCase KeyCases[] = {
    {"username=max", "username=", "max"},
    {"USERNAME=Max", "username=", "Max"},
    {"UserName=Max ", "username=", "Max "},
    {"username=", "username=", ""},
    {"username==x", "username=", "=x"},
    {"username", "username=", nullptr}, // shorter than the key
    {"", "username=", nullptr},
    {" username=max", "username=", nullptr}, // nothing is skipped before the key
    {"user name=max", "username=", nullptr},
    {"usernames=max", "username=", nullptr},
    // Only A-Z fold; accented letters and the characters next to the letters do not.
    {"\xC4MAIL=x", "\xE4mail=", nullptr},
    {"\xE4MAIL=x", "\xE4mail=", "x"},
    {"[sername=x", "{sername=", nullptr},
    {"@MAIL=x", "`mail=", nullptr},
    {"POP3-SERVER=pop.example.com", "pop3-server=", "pop.example.com"},
};

TEST(MatchKey, ComparesTheKeyIgnoringAsciiCaseOnly) {
    for (const KeyCase &c : KeyCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.piece)) + " / " + c.key); // escaped
        size_t valueOffset = 0;
        int matched = MatchKey(c.piece, c.key, &valueOffset);
        if (c.value == nullptr) {
            EXPECT_EQ(matched, 0);
        } else {
            ASSERT_EQ(matched, 1);
            EXPECT_EQ(valueOffset, strlen(c.key)); // the value begins right behind the key
            EXPECT_STREQ(c.piece + valueOffset, c.value);
        }
    }
}

TEST(StripLineFeeds, RemovesOnlyTrailingLineFeeds) {
    const struct {
        const char *piece, *stripped;
    } cases[] = {
        {"abc\n", "abc"}, {"abc\n\n\n", "abc"}, {"\n", ""},           {"", ""},
        {"a\nb", "a\nb"}, {"abc\r", "abc\r"},   {"ab\n\r", "ab\n\r"},
    };
    for (const auto &c : cases) {
        char piece[TextBufferSize];
        strcpy(piece, c.piece);
        StripLineFeeds(piece);
        EXPECT_STREQ(piece, c.stripped);
    }
}

} // namespace
